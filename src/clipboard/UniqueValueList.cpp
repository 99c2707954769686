#include "clipboard/UniqueValueList.hpp"

#include "fields/TextClassifier.hpp"
#include "model/UnicodeText.hpp"

namespace penwright::clipboard {

bool UniqueValueList::appendUnique(FieldType type, std::string text, std::int64_t confidence) {
    // The type's raw value never contains a control character, so the joined key is unambiguous.
    std::string key(rawValue(type));
    key.push_back('\x1F');
    key += unicode::lowercased(TextClassifier::normalize(text));
    if (!keys_.insert(std::move(key)).second) {
        return false;
    }
    // The identifier is drawn only for a value that is kept.
    values_.push_back({Uuid::random(), type, std::move(text), confidence});
    return true;
}

} // namespace penwright::clipboard

// The earlier version's unencrypted profile file, on any text, and its migration.
#include "FuzzInput.hpp"
#include "model/EnumCases.hpp"
#include "model/UnicodeText.hpp"
#include "store/PersonalProfile.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto profile = PersonalProfile::decode(fuzz::textOf(data, size));
    if (!profile) {
        return 0;
    }
    for (const std::string* text :
         {&profile->name, &profile->email, &profile->phone, &profile->address, &profile->company,
          &profile->orderNumber, &profile->serialNumber}) {
        fuzz::check(unicode::isValidUtf8(*text), "every value read is UTF-8");
    }
    PersonalProfile copy = *profile;
    // Writes each FieldType's value, where the profile has one, back onto a copy; a type with no
    // value is skipped, so the copy must still equal the profile afterwards.
    for (const FieldType type : allCases<FieldType>()) {
        if (const auto value = profile->value(type)) {
            copy.setValue(*value, type);
        }
    }
    fuzz::check(copy == *profile, "writing back a stored value changes nothing");
    // Migrates at a fixed instant so runs repeat; whatever the input, the migrated profile may
    // hold at most five values.
    const UserProfile migrated = profile->migratedProfile(Instant{700000000.0});
    fuzz::check(migrated.values.size() <= 5, "only the five lasting fields are migrated");
    return 0;
}

#include "fill/PasteboardInsertionService.hpp"

#include "model/UnicodeText.hpp"
#include "platform/Awaitables.hpp"

#include <string>
#include <utility>
#include <variant>

namespace penwright {

PasteboardInsertionService::PasteboardInsertionService(PasteboardProviding& pasteboard,
                                                       KeyboardSynthesizing& keyboard,
                                                       AccessibilityProviding& accessibility,
                                                       Scheduling& scheduler,
                                                       std::weak_ptr<OwnWriteMarking> monitor)
    : pasteboard_(pasteboard), keyboard_(keyboard), accessibility_(accessibility),
      scheduler_(scheduler), monitor_(std::move(monitor)) {}

Task<bool> PasteboardInsertionService::paste(std::string value, Element target) {
    const auto saved = snapshot();

    // A failed focus is not fatal: the keystroke then goes wherever focus is and the check
    // below decides.
    accessibility_.focus(target);

    pasteboard_.clear();
    pasteboard_.setString(value);
    // Marked before the keystroke: the monitor's poll keeps running during the wait.
    if (auto monitor = monitor_.lock()) {
        monitor->markOwnWrite(pasteboard_.changeCount(), value);
    }

    if (!keyboard_.postPasteShortcut()) {
        restore(saved);
        co_return false;
    }

    co_await sleepFor(scheduler_, pasteWaitSeconds);

    const bool pasted = holdsText(target);
    restore(saved);
    co_return pasted;
}

std::vector<PasteboardSnapshot> PasteboardInsertionService::snapshot() {
    std::vector<PasteboardSnapshot> snapshots;
    for (const auto& item : pasteboard_.items()) {
        snapshots.push_back(PasteboardSnapshot::of(item));
    }
    return snapshots;
}

void PasteboardInsertionService::restore(const std::vector<PasteboardSnapshot>& snapshots) {
    pasteboard_.clear();
    if (snapshots.empty()) {
        // The pasteboard was empty before and stays empty; only the clearing needs skipping.
        if (auto monitor = monitor_.lock()) {
            monitor->ignoreChangeCount(pasteboard_.changeCount());
        }
        return;
    }
    std::vector<PasteboardItem> items;
    items.reserve(snapshots.size());
    for (const auto& snapshot : snapshots) {
        items.push_back(snapshot.item());
    }
    pasteboard_.writeItems(items);
    if (auto monitor = monitor_.lock()) {
        monitor->markOwnWrite(pasteboard_.changeCount(), pasteboard_.string());
    }
}

bool PasteboardInsertionService::holdsText(const Element& target) {
    // Any non-blank content counts: the control may have reformatted what was pasted.
    const auto value = accessibility_.attribute(target, AXAttribute::value);
    if (!value) {
        return false;
    }
    const auto* text = std::get_if<std::string>(&*value);
    return text != nullptr && !unicode::isBlank(*text);
}

} // namespace penwright

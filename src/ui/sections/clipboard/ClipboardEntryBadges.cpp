/*
 * Derives a clipboard row's badges from a small EntryTraits summary. The same list can therefore
 * come from an entry directly (traitsOf) or from a list model's roles. Badges appear in a fixed
 * order. The value count comes last and is the only badge flagged isValueCount.
 */
#include "ui/sections/clipboard/ClipboardEntryBadges.hpp"

#include "ui/widgets/PlatformTexts.hpp"

namespace penwright::ui {

EntryTraits traitsOf(const ClipboardEntry& entry) {
    return {entry.richText.has_value(), entry.wasTruncated, entry.groupID.has_value(),
            entry.isSensitive, static_cast<long long>(entry.values.size())};
}

std::vector<EntryBadge> entryBadges(const EntryTraits& traits) {
    std::vector<EntryBadge> badges;
    if (traits.richText) {
        badges.push_back({"textformat", uiText("Rich text")});
    }
    if (traits.truncated) {
        badges.push_back({"scissors", uiText("Truncated")});
    }
    if (traits.record) {
        badges.push_back({"rectangle.3.group", uiText("Record")});
    }
    if (traits.sensitive) {
        badges.push_back({"eye.slash", uiText("Sensitive")});
    }
    // The count badge is added unconditionally, so an entry with no values still shows "0 values".
    badges.push_back({"square.stack.3d.up", valueCountText(traits.valueCount), true});
    return badges;
}

QString valueCountText(long long count) {
    // The %lld placeholder is replaced in the text uiText returns. For example, 3 gives "3
    // values".
    return uiText("%lld values").replace(QStringLiteral("%lld"), QString::number(count));
}

QString valueCountHelp() {
    return uiText("Inspect extracted values");
}

} // namespace penwright::ui

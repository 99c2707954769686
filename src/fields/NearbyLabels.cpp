#include "fields/NearbyLabels.hpp"

#include "fields/AXReads.hpp"
#include "fields/ControlRoles.hpp"
#include "fields/GapDistance.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace penwright {
namespace {

// Roles whose text may label a control next to it.
constexpr std::array<std::string_view, 6> labelRoles{"AXStaticText", "AXGroup",     "AXHeading",
                                                     "AXLink",       "AXParagraph", "AXTableCell"};

// A button's name says what it does, not what the control next to it holds.
constexpr std::array<std::string_view, 2> actionRoles{"AXButton", "AXToggleButton"};

// Where a browser's container text holds one of its children.
constexpr std::string_view objectReplacement = "\xEF\xBF\xBC";

// Bounds of the look inside a candidate for a control of its own.
constexpr std::size_t maxChildListsRead = 4;
constexpr std::size_t maxRolesRead = 12;

std::string withoutObjectReplacements(std::string_view text) {
    std::string out;
    for (std::size_t at = text.find(objectReplacement); at != std::string_view::npos;
         at = text.find(objectReplacement)) {
        out += text.substr(0, at);
        out.push_back(' ');
        text.remove_prefix(at + objectReplacement.size());
    }
    out += text;
    return out;
}

enum class Placement { over, before, above, elsewhere };

// The label of a control sits over it (a floating label), before it on its row, or just above
// it in a stacked form; anything else belongs to another row or says something else.
Placement placementOf(const Rect& label, const Rect& field) {
    // Floating labels sit inside the field's box; one that only grazes its edge (a hint line
    // under the field, drawn a few points into it) is not over it.
    const double centreY = label.minY() + label.height / 2;
    const double centreX = label.minX() + label.width / 2;
    if (label.intersects(field) && centreY > field.minY() && centreY < field.maxY() &&
        centreX > field.minX() && centreX < field.maxX()) {
        return Placement::over;
    }
    const double rowOverlap =
        std::min(label.maxY(), field.maxY()) - std::max(label.minY(), field.minY());
    if (label.maxX() <= field.minX() + 1 &&
        rowOverlap >= 0.5 * std::min(label.height, field.height)) {
        return Placement::before;
    }
    const double columnOverlap =
        std::min(label.maxX(), field.maxX()) - std::max(label.minX(), field.minX());
    const double gapAbove = field.minY() - label.maxY();
    // Another control between a label and this one leaves a gap of at least its height.
    if (columnOverlap > 0 && gapAbove >= -1 &&
        gapAbove <= std::clamp(field.height * 0.75, 8.0, 32.0)) {
        return Placement::above;
    }
    return Placement::elsewhere;
}

} // namespace

NearbyLabels::Texts NearbyLabels::find(const Element& element,
                                       const std::optional<Rect>& frame) const {
    const auto parent = ax_reads::element(accessibility_, element, AXAttribute::parent);
    if (!parent) {
        return {};
    }
    SiblingTexts siblingTexts;
    ChildList siblings(accessibility_, *parent);
    const auto self = siblings.indexOf(element);
    if (siblings.isReadable() && frame) {
        siblingTexts = bySiblingGeometry(siblings, self.value_or(siblings.size()), *frame);
    } else if (self) {
        siblingTexts = bySiblingOrder(siblings, *self);
    }
    // Text written inline just before the control is nearer than any element around it.
    if (auto before = self ? inlineTextBefore(*parent, *self, siblings.size()) : std::nullopt) {
        if (siblingTexts.own) {
            siblingTexts.others.insert(siblingTexts.others.begin(), std::move(*siblingTexts.own));
        }
        siblingTexts.own = std::move(before);
    }
    // A parent holding no other control is only a wrapper: the label may be further out.
    if (!siblingTexts.own && !siblingTexts.sawOtherControl) {
        siblingTexts.own = fromAncestors(*parent, frame);
    }

    Texts result;
    if (siblingTexts.own) {
        result.texts.push_back(std::move(*siblingTexts.own));
        result.hasOwnLabel = true;
    }
    for (const auto attribute : {AXAttribute::title, AXAttribute::description}) {
        if (auto text = ax_reads::string(accessibility_, *parent, attribute)) {
            result.texts.push_back(std::move(*text));
        }
    }
    result.ownCount = result.texts.size();
    for (auto& text : siblingTexts.others) {
        result.texts.push_back(std::move(text));
    }
    return result;
}

NearbyLabels::SiblingTexts NearbyLabels::bySiblingGeometry(ChildList& siblings, std::size_t self,
                                                           const Rect& frame) const {
    struct Candidate {
        double distance;
        Placement placement;
        std::size_t index;
        std::string text;
        std::optional<bool> holdsControl;
    };
    SiblingTexts result;
    std::vector<Candidate> candidates;
    const std::size_t count = std::min(siblings.size(), maxConsideredSiblings);
    for (std::size_t i = 0; i < count; ++i) {
        if (i == self) {
            continue;
        }
        const std::string siblingRole = role(siblings[i]);
        if (isOneOf(labelledControlRoles, siblingRole)) {
            result.sawOtherControl = true;
            continue;
        }
        if (!isOneOf(labelRoles, siblingRole)) {
            continue;
        }
        const auto siblingFrame = accessibility_.frame(siblings[i]);
        if (!siblingFrame) {
            continue;
        }
        const double distance = gapDistance(*siblingFrame, frame);
        if (!(distance < distanceLimit)) {
            continue;
        }
        if (auto siblingText = text(siblings[i])) {
            candidates.push_back({distance, placementOf(*siblingFrame, frame), i,
                                  std::move(*siblingText), std::nullopt});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // Only asked of the few candidates that are kept.
    auto isAroundControl = [&](Candidate& candidate) {
        if (!candidate.holdsControl) {
            candidate.holdsControl = holdsControl(siblings[candidate.index]);
        }
        return *candidate.holdsControl;
    };

    Candidate* own = nullptr;
    for (const Placement placement : {Placement::over, Placement::before, Placement::above}) {
        for (auto& candidate : candidates) {
            if (candidate.placement == placement && !isAroundControl(candidate)) {
                own = &candidate;
                break;
            }
        }
        if (own != nullptr) {
            result.own = own->text;
            break;
        }
    }
    const std::size_t othersWanted = maxSiblingTexts - (own != nullptr ? 1 : 0);
    for (auto& candidate : candidates) {
        if (result.others.size() == othersWanted) {
            break;
        }
        if (&candidate != own && !isAroundControl(candidate)) {
            result.others.push_back(std::move(candidate.text));
        }
    }
    return result;
}

NearbyLabels::SiblingTexts NearbyLabels::bySiblingOrder(ChildList& siblings,
                                                        std::size_t self) const {
    SiblingTexts result;
    auto labelAt = [&](std::size_t index) -> std::optional<std::string> {
        const std::string siblingRole = role(siblings[index]);
        if (isOneOf(labelledControlRoles, siblingRole)) {
            result.sawOtherControl = true;
            return std::nullopt;
        }
        if (!isOneOf(labelRoles, siblingRole)) {
            return std::nullopt;
        }
        auto found = text(siblings[index]);
        if (found && holdsControl(siblings[index])) {
            result.sawOtherControl = true;
            return std::nullopt;
        }
        return found;
    };

    // The nearest text before the control, unless another control comes first (then the
    // texts before belong to that one).
    std::optional<std::size_t> ownIndex;
    for (std::size_t i = self; i > 0 && self - i < 2;) {
        --i;
        const bool sawControl = result.sawOtherControl;
        if ((result.own = labelAt(i))) {
            ownIndex = i;
            break;
        }
        if (result.sawOtherControl != sawControl) {
            break;
        }
    }
    // A control that comes first in its group may have its label after it (a floating label),
    // as long as that label does not lead on to another control.
    if (!ownIndex && self + 1 < siblings.size()) {
        const bool leadsToControl =
            self + 2 < siblings.size() && isOneOf(labelledControlRoles, role(siblings[self + 2]));
        if (!leadsToControl && (result.own = labelAt(self + 1))) {
            ownIndex = self + 1;
        }
    }

    const std::size_t othersWanted = maxSiblingTexts - (ownIndex ? 1 : 0);
    std::size_t examined = 0;
    for (std::size_t step = 1;
         examined < maxReadingOrderSiblings && result.others.size() < othersWanted &&
         (step <= self || self + step < siblings.size());
         ++step) {
        for (const bool before : {true, false}) {
            if (before ? step > self : self + step >= siblings.size()) {
                continue;
            }
            const std::size_t index = before ? self - step : self + step;
            if (index == ownIndex || result.others.size() == othersWanted) {
                continue;
            }
            ++examined;
            if (auto found = labelAt(index)) {
                result.others.push_back(std::move(*found));
            }
        }
    }
    // Siblings never read may be controls.
    if (siblings.size() > examined + 1 + (ownIndex ? 1 : 0)) {
        result.sawOtherControl = true;
    }
    return result;
}

std::optional<std::string> NearbyLabels::fromAncestors(const Element& parent,
                                                       const std::optional<Rect>& frame) const {
    Element node = parent;
    for (int step = 0; step < maxAncestorSteps; ++step) {
        const auto up = ax_reads::element(accessibility_, node, AXAttribute::parent);
        if (!up) {
            return std::nullopt;
        }
        ChildList kids(accessibility_, *up);
        const auto index = kids.indexOf(node);
        if (!index) {
            return std::nullopt;
        }
        if (auto before = inlineTextBefore(*up, *index, kids.size())) {
            return before;
        }
        // The text just before the wrapper in reading order, unless a control comes first.
        bool blocked = false;
        for (std::size_t i = *index; i > 0 && *index - i < 2 && !blocked;) {
            --i;
            if (auto found = leadingText(kids[i], frame, blocked)) {
                return found;
            }
        }
        if (auto found = cellAbove(*up, *index, kids.size(), frame)) {
            return found;
        }
        // A wrapper among other controls is a row of a form: what lies further out is no
        // longer this control's.
        if (blocked ||
            (*index + 1 < kids.size() && (isOneOf(labelledControlRoles, role(kids[*index + 1])) ||
                                          holdsControl(kids[*index + 1])))) {
            return std::nullopt;
        }
        node = *up;
    }
    return std::nullopt;
}

std::optional<std::string> NearbyLabels::cellAbove(const Element& row, std::size_t column,
                                                   std::size_t rowSize,
                                                   const std::optional<Rect>& frame) const {
    const auto table = ax_reads::element(accessibility_, row, AXAttribute::parent);
    if (!table) {
        return std::nullopt;
    }
    ChildList rows(accessibility_, *table);
    const auto rowIndex = rows.indexOf(row);
    if (!rowIndex || *rowIndex == 0 || !rows[*rowIndex - 1]) {
        return std::nullopt;
    }
    ChildList cells(accessibility_, rows[*rowIndex - 1]);
    // Rows of another shape are not the same table.
    if (!cells.isReadable() || cells.size() != rowSize) {
        return std::nullopt;
    }
    bool stopsSearch = false;
    return leadingText(cells[column], frame, stopsSearch);
}

std::string NearbyLabels::role(const Element& element) const {
    return ax_reads::string(accessibility_, element, AXAttribute::role).value_or("");
}

std::optional<std::string> NearbyLabels::text(const Element& element) const {
    // A blank title is no text: browsers name containers "" and keep their text in the value.
    for (const auto attribute :
         {AXAttribute::title, AXAttribute::value, AXAttribute::description}) {
        const auto read = attribute == AXAttribute::value
                              ? ax_reads::valueText(accessibility_, element, attribute)
                              : ax_reads::string(accessibility_, element, attribute);
        if (!read) {
            continue;
        }
        std::string cleaned = withoutObjectReplacements(*read);
        if (!unicode::isBlank(cleaned)) {
            return cleaned;
        }
    }
    return std::nullopt;
}

std::optional<std::string> NearbyLabels::leadingText(const Element& candidate,
                                                     const std::optional<Rect>& frame,
                                                     bool& stopsSearch) const {
    const std::string candidateRole = role(candidate);
    if (isOneOf(labelledControlRoles, candidateRole)) {
        stopsSearch = true;
        return std::nullopt;
    }
    if (isOneOf(actionRoles, candidateRole)) {
        return std::nullopt;
    }
    auto found = text(candidate);
    if (!found) {
        return std::nullopt;
    }
    if (holdsControl(candidate) || isTooFar(candidate, frame)) {
        stopsSearch = true;
        return std::nullopt;
    }
    return found;
}

bool NearbyLabels::holdsControl(const Element& element) const {
    std::vector<Element> pending{element};
    std::size_t listsRead = 0;
    std::size_t rolesRead = 0;
    for (std::size_t next = 0; next < pending.size() && listsRead < maxChildListsRead; ++next) {
        ChildList kids(accessibility_, pending[next]);
        ++listsRead;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const Element kid = kids[i];
            if (!kid) {
                continue;
            }
            if (rolesRead++ == maxRolesRead) {
                return false;
            }
            const std::string kidRole = role(kid);
            if (isOneOf(labelledControlRoles, kidRole)) {
                return true;
            }
            pending.push_back(kid);
        }
    }
    return false;
}

bool NearbyLabels::isTooFar(const Element& candidate, const std::optional<Rect>& frame) const {
    if (!frame) {
        return false;
    }
    const auto candidateFrame = accessibility_.frame(candidate);
    return candidateFrame && !(gapDistance(*candidateFrame, *frame) < distanceLimit);
}

std::optional<std::string> NearbyLabels::inlineTextBefore(const Element& container,
                                                          std::size_t index,
                                                          std::size_t childCount) const {
    const auto value = ax_reads::valueText(accessibility_, container, AXAttribute::value);
    if (!value) {
        return std::nullopt;
    }
    // Only when every child has its mark can the marks be told apart.
    std::vector<std::size_t> marks;
    for (auto at = value->find(objectReplacement); at != std::string::npos;
         at = value->find(objectReplacement, at + objectReplacement.size())) {
        marks.push_back(at);
    }
    if (marks.size() != childCount || index >= marks.size()) {
        return std::nullopt;
    }
    const std::size_t begin = index == 0 ? 0 : marks[index - 1] + objectReplacement.size();
    std::string before = value->substr(begin, marks[index] - begin);
    if (unicode::isBlank(before)) {
        return std::nullopt;
    }
    return before;
}

} // namespace penwright

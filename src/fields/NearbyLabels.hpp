#pragma once

#include "fields/ChildList.hpp"
#include "platform/Accessibility.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

// The texts printed around a control, the one most likely to be its own label first: the label
// on its row before it (left of it, or directly above it when the form is stacked, or over it
// when the label floats), then the titles of its parent, then the other labels near it.
// Without frames the tree's reading order stands in for distances. When the parent holds
// nothing but the control (a table cell, a wrapper), the label is looked for further out: the
// text before the wrapper, or the cell above it in the same column. Only the children these rules
// look at are read, however many the parent has.
class NearbyLabels {
public:
    static constexpr std::size_t maxConsideredSiblings = 60;
    // Sibling texts kept, the own label included.
    static constexpr std::size_t maxSiblingTexts = 4;
    static constexpr double distanceLimit = 260;
    // Without frames, the siblings read outward from the control.
    static constexpr std::size_t maxReadingOrderSiblings = 12;
    static constexpr int maxAncestorSteps = 3;

    explicit NearbyLabels(AccessibilityProviding& accessibility) : accessibility_(accessibility) {}

    struct Texts {
        // In the order they should be asked.
        std::vector<std::string> texts;
        // The control's own label was found: it is texts.front().
        bool hasOwnLabel = false;
        // texts[0, ownCount) are the control's (own label, its parent's titles); the rest are
        // labels of other controls' rows, only worth asking when nothing names the control.
        std::size_t ownCount = 0;
    };

    // `frame` is the control's own frame.
    Texts find(const Element& element, const std::optional<Rect>& frame) const;

private:
    struct SiblingTexts {
        std::optional<std::string> own;
        std::vector<std::string> others;
        bool sawOtherControl = false;
    };

    SiblingTexts bySiblingGeometry(ChildList& siblings, std::size_t self, const Rect& frame) const;
    SiblingTexts bySiblingOrder(ChildList& siblings, std::size_t self) const;
    std::optional<std::string> fromAncestors(const Element& parent,
                                             const std::optional<Rect>& frame) const;
    std::optional<std::string> cellAbove(const Element& row, std::size_t column,
                                         std::size_t rowSize,
                                         const std::optional<Rect>& frame) const;

    std::string role(const Element& element) const;
    // Title, else value, else description: the first present, without embedded-object marks;
    // absent when blank.
    std::optional<std::string> text(const Element& element) const;
    // The text of a candidate standing before the control, absent when it is not a label of
    // this control. `stopsSearch` is set when nothing before it can be either: it is another
    // control, a group around one, or too far away.
    std::optional<std::string> leadingText(const Element& candidate,
                                           const std::optional<Rect>& frame,
                                           bool& stopsSearch) const;
    bool holdsControl(const Element& element) const;
    bool isTooFar(const Element& candidate, const std::optional<Rect>& frame) const;
    // The container's own text written just before its child number `index` (browsers expose
    // inline text only through the container's text, children marked by U+FFFC).
    std::optional<std::string> inlineTextBefore(const Element& container, std::size_t index,
                                                std::size_t childCount) const;
    AccessibilityProviding& accessibility_;
};

} // namespace penwright

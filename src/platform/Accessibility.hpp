#pragma once

#include "platform/Geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace penwright {

// An accessible element of some application. Backends subclass it; the core only passes the
// handle around. A handle may go stale at any time (the control or its application went
// away): every read through it can then fail.
class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;
};
using Element = std::shared_ptr<const AccessibleElement>;

using ProcessId = std::int32_t;

// The attributes the core reads, in the accessibility vocabulary it reasons in. Backends map
// them onto their toolkit's notions (roles are reported as "AXTextField", "AXStaticText", …).
enum class AXAttribute {
    role,            // "AXRole": text
    title,           // "AXTitle": text
    description,     // "AXDescription": text
    placeholder,     // "AXPlaceholderValue": text
    help,            // "AXHelp": text
    roleDescription, // "AXRoleDescription": text
    identifier,      // "AXIdentifier": text
    value,           // "AXValue": text or number
    editable,        // "AXEditable": boolean
    parent,          // "AXParent": element
    children,        // "AXChildren": list of elements
    focusedWindow,   // "AXFocusedWindow" (of an application element): element
    mainWindow,      // "AXMainWindow" (of an application element): element
};

// What an attribute read can yield. A read that fails yields nothing at all.
using AttributeValue = std::variant<std::string, double, bool, Element, std::vector<Element>>;

// How a control is shown, for deciding whether Penwright may write into it without being asked.
struct ElementExposure {
    bool showing = false; // drawn on the screen (AT-SPI SHOWING)
    bool visible = false; // not hidden by its page or toolkit (AT-SPI VISIBLE)
    // The frame of the control's window, measured as frame() measures; absent where unknown.
    std::optional<Rect> windowFrame;
    bool windowActive = false; // its window is the one the user works in
    bool inWebContent = false; // inside a web document: a page's scripts may move focus there
};

// Reading and writing other applications' controls.
class AccessibilityProviding {
public:
    virtual ~AccessibilityProviding() = default;

    // The process may inspect and write other applications' controls.
    virtual bool isTrusted() = 0;
    // Asks for the permission, telling the user how to grant it; returns the current trust.
    virtual bool requestTrust() = 0;

    // The control with keyboard focus anywhere on the desktop.
    virtual Element focusedElement() = 0;
    // The element standing for a whole application.
    virtual Element applicationElement(ProcessId pid) = 0;

    virtual std::optional<AttributeValue> attribute(const Element& element,
                                                    AXAttribute attribute) = 0;
    // Single reads of the tree, for callers that need a few children of a long list ("AXChildren"
    // reads every one). The number of children; absent when it cannot be read.
    virtual std::optional<std::size_t> childCount(const Element& element) = 0;
    // The child at `index`; null when there is none or it cannot be read.
    virtual Element childAt(const Element& element, std::size_t index) = 0;
    // The element's place among its parent's children; absent when unknown.
    virtual std::optional<std::size_t> indexInParent(const Element& element) = 0;
    // The elements under `root` that a form fill may take as fields, found in one request to
    // the application: every element with one of `roles`, every editable one ("AXEditable") and
    // every one whose value may be set; others may come too, in any order. Absent where the
    // application cannot be searched that way: the caller then walks the tree itself.
    virtual std::optional<std::vector<Element>>
    fieldCandidates(const Element& /*root*/, std::span<const std::string_view> /*roles*/) {
        return std::nullopt;
    }
    // The frame in screen points ("AXPosition" + "AXSize"); absent when either is missing.
    virtual std::optional<Rect> frame(const Element& element) = 0;
    // Whether frames are places on the screen. Where they are not (window-relative frames on
    // Wayland) distances between controls of one window still hold, but nothing may be placed
    // or captured on the screen by them.
    virtual bool framesAreScreenPositions() { return true; }
    // How the control is shown; absent when it cannot be read (nothing is then written unasked).
    virtual std::optional<ElementExposure> exposure(const Element& /*element*/) {
        return std::nullopt;
    }
    // Whether "AXValue" may be set; false when the query fails.
    virtual bool isValueSettable(const Element& element) = 0;
    // Sets "AXValue"; true only when the control accepted it.
    virtual bool setValue(const Element& element, std::string_view value) = 0;
    // Moves keyboard focus to the element ("AXFocusedUIElement" of the desktop).
    virtual bool focus(const Element& element) = 0;
    // Whether the element has keyboard focus now, read afresh. Some applications report focus
    // a moment after it moved, so a caller that just moved it may have to wait.
    virtual bool isFocused(const Element& element) = 0;
    // The owning process, 0 when unknown.
    virtual ProcessId processId(const Element& element) = 0;
    // The same control yields the same token across reads.
    virtual std::int64_t token(const Element& element) = 0;
};

} // namespace penwright

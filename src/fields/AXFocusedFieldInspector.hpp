#pragma once

#include "fields/AXFocusedField.hpp"
#include "platform/Accessibility.hpp"
#include "platform/Workspace.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

// Reads controls of other applications through the accessibility interface. Holds no state of
// its own: every call reads afresh, and every failed read only leaves its piece absent.
class AXFocusedFieldInspector {
public:
    // Bounds of the window search.
    static constexpr std::size_t maxVisitedElements = 1500;
    static constexpr std::size_t maxChildrenPerElement = 120;
    // A found element deeper than this below the window cannot be placed: the walk takes over.
    static constexpr std::size_t maxSearchDepth = 200;

    // Penwright's own windows are never walked; the workspace names its process.
    AXFocusedFieldInspector(AccessibilityProviding& accessibility, WorkspaceProviding& workspace);
    // `ownProcessId` stands for Penwright's own process instead (0: none).
    AXFocusedFieldInspector(AccessibilityProviding& accessibility, WorkspaceProviding& workspace,
                            ProcessId ownProcessId);

    bool isTrusted() const;
    // Asks for the permission with the system's explanation shown; returns the current trust.
    bool requestTrustPrompt() const;

    // The focused editable control of whichever application has focus.
    std::optional<AXFocusedField> focusedField() const;
    // The editable controls of the process's focused (else main) window, breadth first, at most
    // `limit` of them. Where the application can be searched, only the elements the search finds
    // are inspected, in the order the walk would meet them; elsewhere the window's tree is walked.
    std::vector<AXFocusedField> editableFields(ProcessId pid, std::size_t limit) const;
    // One element, when it is taken as an editable field.
    std::optional<AXFocusedField> inspect(const Element& element) const;

private:
    // The fields among the elements a search of the application finds below `root`; absent
    // when it cannot be searched, or its answer cannot be placed in the tree.
    std::optional<std::vector<AXFocusedField>> searchedFields(const Element& root,
                                                              std::size_t limit) const;
    std::optional<AttributeValue> copyAttribute(const Element& element,
                                                AXAttribute attribute) const;
    std::optional<std::string> stringAttribute(const Element& element, AXAttribute attribute) const;
    std::optional<std::string> valueString(const Element& element, AXAttribute attribute) const;
    std::optional<Rect> frameAttribute(const Element& element) const;
    bool isAcceptedAsField(const Element& element, const std::string& role, bool isEditable) const;
    std::optional<RunningApplication> owningApplication(ProcessId pid) const;

    AccessibilityProviding& accessibility_;
    WorkspaceProviding& workspace_;
    ProcessId ownProcessId_;
};

} // namespace penwright

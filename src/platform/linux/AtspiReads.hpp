#pragma once

#include "platform/Geometry.hpp"

#include <atspi/atspi-constants.h>
#include <optional>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

// Single reads of one libatspi object. Each failure (a vanished object, a D-Bus error, a missing
// interface) gives an absent result; none is reported further.
namespace penwright::linux_platform::atspi_reads {

// The object's role, read once and remembered on the object.
std::optional<AtspiRole> role(AtspiAccessible* object);
// The libatspi role name ("text", "check box", …).
std::optional<std::string> roleName(AtspiAccessible* object);
std::optional<std::string> localizedRoleName(AtspiAccessible* object);
// Absent when empty.
std::optional<std::string> name(AtspiAccessible* object);
std::optional<std::string> description(AtspiAccessible* object);
std::optional<std::string> accessibleId(AtspiAccessible* object);
std::optional<std::string> objectAttribute(AtspiAccessible* object, const char* key);
// The names of the objects this one is LABELLED_BY, joined with single spaces.
std::optional<std::string> labelledByNames(AtspiAccessible* object);
// Whether a text control takes several lines (the MULTI_LINE state), remembered like the role:
// a control never changes between one line and several. Absent when the states cannot be read.
std::optional<bool> isMultiLine(AtspiAccessible* object);
// The states (AtspiStateType values) the object reports now.
std::optional<std::vector<int>> states(AtspiAccessible* object);
// Forgets what libatspi holds of the object and those below it, states included: a state set
// kept past a plain cache clear makes the next read of it ask twice (the library refreshes the
// kept set before fetching a new one).
void clearCache(AtspiAccessible* object);
bool hasInterface(AtspiAccessible* object, const char* interface);
std::optional<std::string> text(AtspiAccessible* object);
std::optional<double> currentValue(AtspiAccessible* object);
std::optional<Rect> screenExtents(AtspiAccessible* object);
// Relative to the control's window: all a Wayland client knows of its place.
std::optional<Rect> windowExtents(AtspiAccessible* object);
// A new reference to the child at `index`, or null.
AtspiAccessible* child(AtspiAccessible* parent, int index);
// 0 when the count cannot be read.
int childCount(AtspiAccessible* parent);
std::optional<int> readChildCount(AtspiAccessible* parent);
// The object's place among its parent's children.
std::optional<int> indexInParent(AtspiAccessible* object);

} // namespace penwright::linux_platform::atspi_reads

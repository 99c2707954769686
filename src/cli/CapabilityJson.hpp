#pragma once

#include "app/SessionFacts.hpp"
#include "model/json/JsonWriter.hpp"

namespace penwright::cli {

// "features": [{"advice", "feature", "reason", "remedy", "support", "title"}…], in the report's
// order. Only the key and its value: the caller keeps the object's keys sorted.
void writeFeatures(json::Writer& w, const SessionFacts& facts);

// "session": {"accessibilityBus", "compositor", "dataControl", "desktop", "globalShortcutsPortal",
// "kind", "line", "remoteDesktopPortal", "virtualKeyboard", "xwayland"}; an absent portal
// interface is null.
void writeSession(json::Writer& w, const SessionFacts& facts);

} // namespace penwright::cli

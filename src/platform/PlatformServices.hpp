#pragma once

#include "platform/Accessibility.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/Scheduling.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/Workspace.hpp"

namespace penwright {

// The platform services one running application uses; all outlive the objects given them.
struct PlatformServices {
    Scheduling& scheduler;
    AccessibilityProviding& accessibility;
    WorkspaceProviding& workspace;
    FocusObserving& focusObserving;
    PasteboardProviding& pasteboard;
    KeyboardSynthesizing& keyboard;
    ScreenCapturing& screenCapture;
    TextRecognizing& textRecognition;
};

} // namespace penwright

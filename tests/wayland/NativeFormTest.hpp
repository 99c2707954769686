#pragma once

#include "desktop/FormApp.hpp"
#include "platform/linux/WaylandConnection.hpp"
#include "platform/linux/WlrDataControlPasteboard.hpp"
#include "platform/linux/WlrVirtualKeyboard.hpp"
#include "wayland/WaylandTest.hpp"

#include <memory>
#include <string>
#include <sys/types.h>

typedef struct _AtspiAccessible AtspiAccessible;

namespace penwright::wayland_test {

// The entry labelled `label` in the application of process `pid`; a new reference, or null.
AtspiAccessible* entryOf(pid_t pid, const char* label);
bool focused(AtspiAccessible* element);

// A native Wayland GTK form, its email entry focused; our clipboard and our virtual keyboard,
// each on a connection of its own.
class NativeFormTest : public WaylandTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the form's email field holds `expected`, as the form itself reports it.
    bool emailBecomes(const std::string& expected);

    std::unique_ptr<desktop_test::FormApp> app;
    AtspiAccessible* email = nullptr;
    std::unique_ptr<linux_platform::WlrDataControlPasteboard> pasteboard;
    std::unique_ptr<linux_platform::WaylandConnection> keyboardConnection;
    std::unique_ptr<linux_platform::WlrVirtualKeyboard> keyboard;
};

} // namespace penwright::wayland_test

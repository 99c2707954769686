#pragma once

#include "desktop/OtherClipboardClient.hpp"
#include "desktop/support/BrowserApp.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace penwright::desktop_test {

// A desktop test against a real browser showing one of our pages, its window active and the
// page reset. Starting a browser takes seconds: each one is started once for the whole run
// and stopped when every test has run.
class BrowserTest : public ClipboardDesktopTest, public ::testing::WithParamInterface<Browser> {
public:
    // Stops the browsers and their page servers.
    static void stopAll();

protected:
    void SetUp() override;
    void TearDown() override;

    // The page the tests of the fixture need.
    virtual std::string page() const { return "form.html"; }
    BrowserApp& browser() { return *browsers_.at(GetParam()).app; }
    // Focuses the page's input from the page and waits until the accessibility backend
    // reports a control focused other than the one before; that control, or null.
    Element focusField(const std::string& id);
    // Seconds between the page's focus request and the backend seeing the new focus, for the
    // last focusField that succeeded.
    double lastFocusDelay = 0;

private:
    // Each browser has a server of its own: pages of two browsers would take each other's
    // commands from a shared one.
    struct Running {
        std::unique_ptr<PageServer> server;
        std::unique_ptr<BrowserApp> app;
    };
    static std::map<Browser, Running> browsers_;
};

} // namespace penwright::desktop_test

#pragma once

#include "desktop/DesktopTest.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace penwright::desktop_test {

// A desktop test with a form of the toolkit under test started and its window focused.
class FocusedFormTest : public DesktopTest, public ::testing::WithParamInterface<Toolkit> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        app = launch(GetParam());
        focusWindow(*app);
        formReady();
    }
    void TearDown() override {
        app.reset();
        DesktopTest::TearDown();
    }

    // The fixture's own preparation, once the form's window has the focus.
    virtual void formReady() {}

    std::unique_ptr<FormApp> app;
};

} // namespace penwright::desktop_test

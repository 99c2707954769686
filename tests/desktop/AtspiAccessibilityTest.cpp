#include "desktop/DesktopTest.hpp"
#include "fill/AutomaticFillGate.hpp"
#include "platform/linux/AtspiStatus.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace penwright::desktop_test {
namespace {

std::optional<std::string> text(const std::optional<AttributeValue>& value) {
    const auto* found = value ? std::get_if<std::string>(&*value) : nullptr;
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

Element element(const std::optional<AttributeValue>& value) {
    const auto* found = value ? std::get_if<Element>(&*value) : nullptr;
    return found != nullptr ? *found : nullptr;
}

std::vector<Element> elements(const std::optional<AttributeValue>& value) {
    const auto* found = value ? std::get_if<std::vector<Element>>(&*value) : nullptr;
    return found != nullptr ? *found : std::vector<Element>{};
}

class AtspiForms : public DesktopTest, public ::testing::WithParamInterface<Toolkit> {};

TEST_P(AtspiForms, ReportsRolesTextsAndTheTree) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    const Element application = accessibility->applicationElement(app->pid());
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(text(accessibility->attribute(application, AXAttribute::role)), "AXApplication");
    ASSERT_TRUE(runUntil([&] {
        return element(accessibility->attribute(application, AXAttribute::focusedWindow)) !=
               nullptr;
    })) << "the focused window never became active";
    const Element window =
        element(accessibility->attribute(application, AXAttribute::focusedWindow));
    EXPECT_EQ(accessibility->token(window), accessibility->token(element(accessibility->attribute(
                                                application, AXAttribute::mainWindow))));
    // Only an application has windows.
    EXPECT_FALSE(accessibility->attribute(window, AXAttribute::focusedWindow));

    const Element email = controlAt(*app, emailPoint.x, emailPoint.y);
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(text(accessibility->attribute(email, AXAttribute::role)), "AXTextField");
    // Qt names the field after its buddy label; GTK 3 only links the label.
    EXPECT_EQ(text(accessibility->attribute(email, AXAttribute::title)), "Email");
    EXPECT_EQ(text(accessibility->attribute(email, AXAttribute::roleDescription)), "text");
    EXPECT_EQ(text(accessibility->attribute(email, AXAttribute::value)), "");
    EXPECT_FALSE(accessibility->attribute(email, AXAttribute::help));
    EXPECT_FALSE(accessibility->attribute(email, AXAttribute::identifier));
    EXPECT_EQ(accessibility->processId(email), app->pid());
    EXPECT_TRUE(accessibility->isValueSettable(email));

    // Its parent lists it among the children, next to the labels.
    const Element parent = element(accessibility->attribute(email, AXAttribute::parent));
    ASSERT_NE(parent, nullptr);
    std::vector<std::string> siblingRoles;
    bool listsEmail = false;
    for (const Element& child : elements(accessibility->attribute(parent, AXAttribute::children))) {
        siblingRoles.push_back(
            text(accessibility->attribute(child, AXAttribute::role)).value_or(""));
        listsEmail = listsEmail || accessibility->token(child) == accessibility->token(email);
    }
    EXPECT_TRUE(listsEmail);
    EXPECT_EQ(std::count(siblingRoles.begin(), siblingRoles.end(), "AXStaticText"), 4);
    EXPECT_EQ(std::count(siblingRoles.begin(), siblingRoles.end(), "AXCheckBox"), 1);

    const auto frame = accessibility->frame(email);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->x, 130);
    EXPECT_EQ(frame->y, 44);
    EXPECT_EQ(frame->width, 240);

    const Element phone = controlAt(*app, phonePoint.x, phonePoint.y);
    const auto placeholder = GetParam() == Toolkit::qt
                                 ? accessibility->attribute(phone, AXAttribute::description)
                                 : accessibility->attribute(phone, AXAttribute::placeholder);
    EXPECT_EQ(text(placeholder), "Phone");
    EXPECT_FALSE(accessibility->attribute(phone, AXAttribute::title));
    const Element company = controlAt(*app, companyPoint.x, companyPoint.y);
    EXPECT_EQ(text(accessibility->attribute(company, AXAttribute::description)), "Company name");
    const Element city = controlAt(*app, cityPoint.x, cityPoint.y);
    EXPECT_EQ(text(accessibility->attribute(city, AXAttribute::value)), "Springfield");
}

TEST_P(AtspiForms, KeepsPasswordsOutOfReach) {
    const auto app = launch(GetParam());
    const Element password = controlAt(*app, passwordPoint.x, passwordPoint.y);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(text(accessibility->attribute(password, AXAttribute::role)), "AXSecureTextField");
    EXPECT_EQ(accessibility->attribute(password, AXAttribute::editable), AttributeValue(false));
    EXPECT_FALSE(accessibility->attribute(password, AXAttribute::value));
    EXPECT_FALSE(accessibility->isValueSettable(password));
    EXPECT_FALSE(accessibility->setValue(password, "guess"));
    EXPECT_EQ(app->dump().at("password"), "");
}

TEST_P(AtspiForms, WritesTextAndSwitchesCheckBoxesOnlyWithOnOffValues) {
    const auto app = launch(GetParam());
    const Element email = controlAt(*app, emailPoint.x, emailPoint.y);
    ASSERT_TRUE(accessibility->setValue(email, "ada@example.com"));
    EXPECT_EQ(app->dump().at("email"), "ada@example.com");
    EXPECT_EQ(text(accessibility->attribute(email, AXAttribute::value)), "ada@example.com");

    const Element agree = controlAt(*app, agreePoint.x, agreePoint.y);
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(text(accessibility->attribute(agree, AXAttribute::role)), "AXCheckBox");
    EXPECT_EQ(text(accessibility->attribute(agree, AXAttribute::title)), "I agree to the terms");
    EXPECT_EQ(accessibility->attribute(agree, AXAttribute::value), AttributeValue(0.0));
    EXPECT_TRUE(accessibility->isValueSettable(agree));
    EXPECT_FALSE(accessibility->setValue(agree, "ada@example.com"));
    EXPECT_EQ(app->dump().at("agree"), "false");
    ASSERT_TRUE(accessibility->setValue(agree, "1"));
    EXPECT_EQ(app->dump().at("agree"), "true");
    EXPECT_TRUE(runUntil([&] {
        return accessibility->attribute(agree, AXAttribute::value) == AttributeValue(1.0);
    }));
    // Already on: nothing to click.
    ASSERT_TRUE(accessibility->setValue(agree, "true"));
    EXPECT_EQ(app->dump().at("agree"), "true");

    // A label has no editable text.
    const Element parent = element(accessibility->attribute(email, AXAttribute::parent));
    for (const Element& child : elements(accessibility->attribute(parent, AXAttribute::children))) {
        if (text(accessibility->attribute(child, AXAttribute::role)) == "AXStaticText") {
            EXPECT_FALSE(accessibility->isValueSettable(child));
            EXPECT_FALSE(accessibility->setValue(child, "x"));
        }
    }
}

TEST_P(AtspiForms, TokensNameTheSameControlAcrossReads) {
    const auto app = launch(GetParam());
    const Element email = controlAt(*app, emailPoint.x, emailPoint.y);
    const Element emailAgain = controlAt(*app, emailPoint.x, emailPoint.y);
    const Element phone = controlAt(*app, phonePoint.x, phonePoint.y);
    ASSERT_TRUE(email && emailAgain && phone);
    EXPECT_NE(accessibility->token(email), 0);
    EXPECT_EQ(accessibility->token(email), accessibility->token(emailAgain));
    EXPECT_NE(accessibility->token(email), accessibility->token(phone));
}

// What the automatic fill asks of the native control the user is in: shown, inside its
// window's frame, in the active window, and in no web page.
TEST_P(AtspiForms, AFocusedNativeFieldIsShownInItsActiveWindow) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    const Element email = controlAt(*app, emailPoint.x, emailPoint.y);
    ASSERT_TRUE(focusControl(email));
    std::optional<ElementExposure> exposure;
    EXPECT_TRUE(runUntil([&] {
        exposure = accessibility->exposure(email);
        return exposure && exposure->windowActive;
    })) << "the form's window never reported itself active";
    ASSERT_TRUE(exposure);
    EXPECT_TRUE(exposure->showing);
    EXPECT_TRUE(exposure->visible);
    EXPECT_FALSE(exposure->inWebContent);
    const auto frame = accessibility->frame(email);
    ASSERT_TRUE(frame && exposure->windowFrame);
    EXPECT_TRUE(frame->intersects(*exposure->windowFrame));
    EXPECT_EQ(automatic_fill::verdict(exposure, frame, true, false),
              automatic_fill::Verdict::allowed);
}

TEST_P(AtspiForms, FollowsFocusAndFindsItAtStartUp) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    const Element postal = controlAt(*app, postalCodePoint.x, postalCodePoint.y);
    ASSERT_TRUE(focusControl(postal));
    const Element street = controlAt(*app, streetPoint.x, streetPoint.y);
    ASSERT_TRUE(focusControl(street));

    // A fresh backend has seen no event: one walk of the active window finds the control.
    linux_platform::AtspiAccessibility fresh(*scheduler);
    const Element found = fresh.focusedElement();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(fresh.token(found), accessibility->token(street));
}

TEST_P(AtspiForms, TheFrontProcessDecidesWhereFocusIsLookedFor) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    const Element street = controlAt(*app, streetPoint.x, streetPoint.y);
    ASSERT_TRUE(focusControl(street));

    struct Front {
        const char* description;
        std::optional<ProcessId> pid;
        bool findsStreet;
    };
    const Front fronts[] = {
        {"unknown", std::nullopt, true},
        {"the form", app->pid(), true},
        // No accessible application has it (a sandboxed process id, say): ignored.
        {"a process without accessible application", 1, true},
        // Penwright itself is in front: nothing of another application has focus.
        {"Penwright", ::getpid(), false},
    };
    for (const Front& front : fronts) {
        SCOPED_TRACE(front.description);
        linux_platform::AtspiAccessibility fresh(*scheduler);
        fresh.setFrontmostProcess([&] { return front.pid; });
        const Element found = fresh.focusedElement();
        if (front.findsStreet) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(fresh.token(found), accessibility->token(street));
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST_P(AtspiForms, NeverQueriesItsOwnProcess) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    const Element email = controlAt(*app, emailPoint.x, emailPoint.y);
    ASSERT_TRUE(focusControl(email));

    // A backend that takes the form for its own process refuses every question about it.
    linux_platform::AtspiAccessibility own(*scheduler, app->pid());
    EXPECT_EQ(own.applicationElement(app->pid()), nullptr);
    EXPECT_EQ(own.focusedElement(), nullptr);
    EXPECT_FALSE(own.attribute(email, AXAttribute::role));
    EXPECT_FALSE(own.frame(email));
    EXPECT_FALSE(own.isValueSettable(email));
    EXPECT_FALSE(own.setValue(email, "ada@example.com"));
    EXPECT_FALSE(own.focus(email));
    EXPECT_EQ(own.observe(app->pid(), [] {}), nullptr);
    EXPECT_EQ(app->dump().at("email"), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, AtspiForms, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

class AtspiDesktop : public DesktopTest {};

TEST_F(AtspiDesktop, ObserversHearOnlyTheirApplication) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    int calls = 0;
    auto subscription = accessibility->observe(qt->pid(), [&] { ++calls; });
    ASSERT_NE(subscription, nullptr);

    focusWindow(*gtk);
    ASSERT_TRUE(focusControl(controlAt(*gtk, phonePoint.x, phonePoint.y)));
    runFor(0.3);
    EXPECT_EQ(calls, 0);

    focusWindow(*qt);
    ASSERT_TRUE(focusControl(controlAt(*qt, phonePoint.x, phonePoint.y)));
    EXPECT_TRUE(runUntil([&] { return calls > 0; }));

    subscription.reset();
    const int before = calls;
    ASSERT_TRUE(focusControl(controlAt(*qt, companyPoint.x, companyPoint.y)));
    runFor(0.3);
    EXPECT_EQ(calls, before);
}

// What was read of a tree is kept; the application's report of new children must replace it.
TEST_F(AtspiDesktop, ChildrenAddedAfterAReadAreSeen) {
    // Only the report can refresh the tree here, not the cache's age.
    accessibility->setTreeCacheAge(std::chrono::hours(1));
    const auto app = launch(Toolkit::qt);
    focusWindow(*app);
    const Element company = controlAt(*app, companyPoint.x, companyPoint.y);
    ASSERT_NE(company, nullptr);
    const Element panel = element(accessibility->attribute(company, AXAttribute::parent));
    ASSERT_NE(panel, nullptr);
    const auto titles = [&] {
        std::vector<std::string> found;
        for (const Element& child :
             elements(accessibility->attribute(panel, AXAttribute::children))) {
            found.push_back(text(accessibility->attribute(child, AXAttribute::title)).value_or(""));
        }
        return found;
    };
    const auto before = titles();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(std::count(before.begin(), before.end(), "Company"), 0);
    const auto companyIndex = accessibility->indexInParent(company);
    ASSERT_TRUE(companyIndex);

    app->addCompanyLabel();
    EXPECT_TRUE(runUntil([&] {
        const auto after = titles();
        return after.size() == before.size() + 1 &&
               std::count(after.begin(), after.end(), "Company") == 1;
    })) << "the new label never showed among the panel's children";
    EXPECT_EQ(accessibility->childCount(panel), before.size() + 1);
    // The field keeps its place and is still found there.
    const auto index = accessibility->indexInParent(company);
    ASSERT_TRUE(index);
    EXPECT_EQ(accessibility->token(accessibility->childAt(panel, *index)),
              accessibility->token(company));
}

TEST_F(AtspiDesktop, FocusMovesBetweenApplications) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    focusWindow(*qt);
    const Element qtCity = controlAt(*qt, cityPoint.x, cityPoint.y);
    ASSERT_TRUE(focusControl(qtCity));
    focusWindow(*gtk);
    EXPECT_TRUE(runUntil([&] {
        const Element focused = accessibility->focusedElement();
        return focused && accessibility->processId(focused) == gtk->pid();
    })) << "focus never moved to the GTK form";
    focusWindow(*qt);
    EXPECT_TRUE(runUntil([&] {
        const Element focused = accessibility->focusedElement();
        return focused && accessibility->token(focused) == accessibility->token(qtCity);
    })) << "focus never came back to the Qt form's field";
}

TEST_F(AtspiDesktop, FocusMovingWhileItIsReadIsFollowed) {
    const auto qt = launch(Toolkit::qt);
    const auto gtk = launch(Toolkit::gtk);
    const Element qtCity = controlAt(*qt, cityPoint.x, cityPoint.y);
    const Element gtkEmail = controlAt(*gtk, emailPoint.x, emailPoint.y);
    const auto qtToken = accessibility->token(qtCity);
    const auto gtkToken = accessibility->token(gtkEmail);
    focusWindow(*qt);
    ASSERT_TRUE(focusControl(qtCity));

    // Each read starts right after the other form's window took the input focus: that form's
    // events come in while the read waits for its answers (libatspi hands them out once the
    // answer is in), replacing the control being read.
    for (int round = 0; round < 30; ++round) {
        const bool toGtk = round % 2 == 0;
        focusWindow(toGtk ? *gtk : *qt);
        ASSERT_TRUE(accessibility->focus(toGtk ? gtkEmail : qtCity));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Between one control losing focus and the next gaining it, none has it.
        if (const Element focused = accessibility->focusedElement()) {
            const auto token = accessibility->token(focused);
            EXPECT_TRUE(token == qtToken || token == gtkToken);
        }
        const auto expected = toGtk ? gtkToken : qtToken;
        EXPECT_TRUE(runUntil([&] {
            const Element now = accessibility->focusedElement();
            return now && accessibility->token(now) == expected;
        })) << "round "
            << round;
    }
}

// Wayland tells no client where its window is: frames there are measured from the window.
TEST_F(AtspiDesktop, WindowCoordinatesMeasureFromTheControlsWindow) {
    const auto gtk = launch(Toolkit::gtk);
    const Element email = controlAt(*gtk, emailPoint.x, emailPoint.y);
    ASSERT_NE(email, nullptr);
    XMoveWindow(x11->display(), gtk->windowId(), 300, 200);
    XSync(x11->display(), False);
    ASSERT_TRUE(runUntil([&] {
        const auto frame = accessibility->frame(email);
        return frame && frame->x == 430 && frame->y == 244;
    })) << "the form never moved";
    EXPECT_TRUE(accessibility->framesAreScreenPositions());

    linux_platform::AtspiAccessibility windowed(*scheduler);
    windowed.setFrameCoordinates(linux_platform::AtspiAccessibility::FrameCoordinates::window);
    EXPECT_FALSE(windowed.framesAreScreenPositions());
    const auto frame = windowed.frame(email);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->x, 130);
    EXPECT_EQ(frame->y, 44);
    EXPECT_EQ(frame->width, 240);
}

TEST_F(AtspiDesktop, TrustFollowsTheSessionSwitch) {
    EXPECT_TRUE(accessibility->isTrusted());
    // Switched off elsewhere: noticed as soon as the main loop hears of it.
    ASSERT_TRUE(linux_platform::atspi_status::setEnabled(false));
    EXPECT_TRUE(runUntil([&] { return !accessibility->isTrusted(); }, 2));
    EXPECT_TRUE(accessibility->requestTrust());
    EXPECT_EQ(linux_platform::atspi_status::isEnabled(), true);
}

} // namespace
} // namespace penwright::desktop_test

#include "desktop/browser/BrowserTest.hpp"
#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiFocusSearch.hpp"
#include "platform/linux/AtspiFocusTracker.hpp"

#include <string>

namespace penwright::desktop_test {
namespace {

using linux_platform::AtspiElement;
using linux_platform::AtspiFocusTracker;

class BrowserFocusSearch : public BrowserTest {};

// A browser's window answers a search for its focused object: it must be the control its focus
// event named, for each kind of control on the page, and every time focus moves on.
TEST_P(BrowserFocusSearch, FindsTheControlTheFocusEventNamed) {
    const Element application = accessibility->applicationElement(browser().pid());
    const auto window = accessibility->attribute(application, AXAttribute::focusedWindow);
    const auto* root = window ? AtspiElement::from(std::get<Element>(*window)) : nullptr;
    ASSERT_NE(root, nullptr);
    for (const std::string id : {"email", "phone", "city", "password", "agree", "postalCode"}) {
        SCOPED_TRACE(id);
        const Element focused = focusField(id);
        ASSERT_NE(focused, nullptr);
        const auto searched =
            linux_platform::searchFocused(root->object(), AtspiFocusTracker::maxChildrenPerObject);
        ASSERT_TRUE(searched.has_value()) << "the window could not be searched";
        ASSERT_NE(*searched, nullptr);
        EXPECT_EQ(accessibility->token(*searched), accessibility->token(focused));
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserFocusSearch,
                         ::testing::Values(Browser::firefox, Browser::chromium),
                         [](const auto& testInfo) {
                             return std::string(browserName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test

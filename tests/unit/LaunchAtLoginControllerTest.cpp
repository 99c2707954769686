/*
 * Runs LaunchAtLoginController over a simulated login-item store, with one parameterised case per
 * row of the table below. Each case sets the starting state and any injected failures, then calls
 * setEnabled once. It checks the returned error, how many register and unregister calls reached
 * the store, and the state reported afterwards. The rows where nothing should change inject both
 * failures, so any needless call would show up as an error or a nonzero count.
 */
#include "app/LaunchAtLoginController.hpp"

#include "platform/sim/SimLoginItems.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace penwright {
namespace {

// An optional failure, when set, is the text the simulated store fails with for that call.
// expectedError must equal result.error() exactly, which shows that the store's text is passed on
// unchanged.
struct SwitchCase {
    const char* what;
    bool enabledBefore;
    bool requested;
    std::optional<std::string> registerFailure;
    std::optional<std::string> unregisterFailure;
    std::optional<std::string> expectedError;
    int expectedRegistrations;
    int expectedUnregistrations;
    bool enabledAfter;
};

// gtest calls this to name a case in test output by its description rather than printing its raw
// fields.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.what;
}

class LaunchAtLoginTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(LaunchAtLoginTest, ChangesOnlyWhatDiffers) {
    const SwitchCase& c = GetParam();
    sim::SimLoginItems items;
    items.enabled = c.enabledBefore;
    items.registerFailure = c.registerFailure;
    items.unregisterFailure = c.unregisterFailure;
    LaunchAtLoginController controller(items);
    EXPECT_EQ(controller.isEnabled(), c.enabledBefore);

    const auto result = controller.setEnabled(c.requested);

    if (c.expectedError) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), *c.expectedError);
    } else {
        EXPECT_TRUE(result);
    }
    EXPECT_EQ(items.registrations, c.expectedRegistrations);
    EXPECT_EQ(items.unregistrations, c.expectedUnregistrations);
    EXPECT_EQ(controller.isEnabled(), c.enabledAfter);
}

// The failure text injected into the store in the failing rows and expected back as the
// controller's error.
const std::string refused = "The login item could not be changed.";

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchAtLoginTest,
    testing::Values(SwitchCase{"enabling registers", false, true, std::nullopt, std::nullopt,
                               std::nullopt, 1, 0, true},
                    SwitchCase{"enabling when enabled does nothing and does not fail", true, true,
                               refused, refused, std::nullopt, 0, 0, true},
                    SwitchCase{"disabling unregisters", true, false, std::nullopt, std::nullopt,
                               std::nullopt, 0, 1, false},
                    SwitchCase{"disabling when disabled does nothing", false, false, refused,
                               refused, std::nullopt, 0, 0, false},
                    SwitchCase{"a failed registration is passed on", false, true, refused,
                               std::nullopt, refused, 1, 0, false},
                    SwitchCase{"a failed unregistration is passed on", true, false, std::nullopt,
                               refused, refused, 0, 1, true}));

} // namespace
} // namespace penwright

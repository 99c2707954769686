#include "desktop/browser/BrowserTest.hpp"
#include "desktop/support/WalkedAccessibility.hpp"
#include "fields/AXFocusedFieldInspector.hpp"
#include "model/FieldType.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

namespace penwright::desktop_test {
namespace {

// The pages of forms/web/styles: the same kinds of field labelled the ways web forms commonly
// do it.
constexpr const char* stylePages[] = {
    "styles/floating.html",  "styles/table.html",    "styles/bootstrap.html",
    "styles/div-above.html", "styles/fieldset.html", "styles/placeholder.html",
    "styles/aria.html",
};

class WebLabelStyles : public BrowserTest {
protected:
    std::string page() const override { return stylePages[0]; }
};

// Walks every field of every style page as the command-line tool inspects the focused control
// and tells how many got the kind the page expects. Prints counts and kinds, never values.
TEST_P(WebLabelStyles, TypesNearlyEveryFieldOfTheCommonLabelStyles) {
    AXFocusedFieldInspector inspector(*accessibility, *workspace);
    int total = 0;
    int right = 0;
    std::vector<double> focusDelays;
    for (const char* stylePage : stylePages) {
        SCOPED_TRACE(stylePage);
        if (browser().page() != stylePage) {
            ASSERT_NO_THROW(browser().open(stylePage));
            ASSERT_TRUE(runUntil(
                [&] { return loadedDocument(*accessibility, browser().pid()) != nullptr; }, 20));
        }
        std::vector<ExpectedKind> kinds;
        ASSERT_NO_THROW(kinds = browser().expectedKinds());
        ASSERT_FALSE(kinds.empty());
        int pageRight = 0;
        std::string misses;
        for (const ExpectedKind& kind : kinds) {
            browser().reset();
            if (!focusField(kind.id)) {
                misses += " " + kind.id + "(no focus)";
                continue;
            }
            focusDelays.push_back(lastFocusDelay);
            const auto field = inspector.focusedField();
            const std::string typed = field ? std::string(rawValue(field->semanticType)) : "none";
            if (typed == kind.expected) {
                ++pageRight;
            } else {
                misses += " " + kind.id + "(" + typed + ")";
            }
        }
        std::cout << browserName(GetParam()) << " " << stylePage << ": " << pageRight << "/"
                  << kinds.size() << " typed right" << (misses.empty() ? "" : ", missed:") << misses
                  << "\n";
        total += static_cast<int>(kinds.size());
        right += pageRight;
    }
    std::sort(focusDelays.begin(), focusDelays.end());
    std::cout << browserName(GetParam()) << ": " << right << "/" << total
              << " typed right; focus request to the bus, median "
              << (focusDelays.empty() ? 0 : focusDelays[focusDelays.size() / 2] * 1000)
              << " ms, max " << (focusDelays.empty() ? 0 : focusDelays.back() * 1000) << " ms\n";
    EXPECT_GE(right * 100, total * 95) << right << " of " << total << " fields typed right";
}

// Browsers answer a search of their window in one request; the fields it gives must be those
// the walk of the whole window finds, in the same order, on every page.
TEST_P(WebLabelStyles, TheSearchGivesTheWalksFieldsOnEveryPage) {
    // The walk reads the tree afresh: the shape kept from the last page would be stale, as
    // Chromium reports the new page's children late.
    accessibility->setTreeCacheAge(std::chrono::milliseconds(0));
    AXFocusedFieldInspector searched(*accessibility, *workspace);
    WalkedAccessibility walkedAccessibility(*accessibility);
    AXFocusedFieldInspector walked(walkedAccessibility, *workspace);
    for (const char* shown : stylePages) {
        SCOPED_TRACE(shown);
        if (browser().page() != shown) {
            ASSERT_NO_THROW(browser().open(shown));
        }
        std::vector<ExpectedKind> kinds;
        ASSERT_NO_THROW(kinds = browser().expectedKinds());
        // Until the page's fields are all on the bus, beside the browser's own.
        ASSERT_TRUE(runUntil(
            [&] { return fieldTokens(walked, browser().pid()).size() > kinds.size(); }, 20));
        ASSERT_TRUE(answersSearch(*accessibility, browser().pid())) << "nothing compared";
        EXPECT_EQ(fieldTokens(searched, browser().pid()), fieldTokens(walked, browser().pid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, WebLabelStyles,
                         ::testing::Values(Browser::firefox, Browser::chromium),
                         [](const auto& testInfo) {
                             return std::string(browserName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test

#pragma once

#include "desktop/support/PageServer.hpp"
#include "platform/Accessibility.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

typedef struct _XDisplay Display;

namespace penwright::desktop_test {

enum class Browser { firefox, chromium };

const char* browserName(Browser browser);
inline void PrintTo(Browser browser, std::ostream* out) {
    *out << browserName(browser);
}

// A field of a test page and the kind the page says it expects (its data-expected).
struct ExpectedKind {
    std::string id;
    std::string expected;
};

// A real browser on the test desktop, showing one of our pages (forms/web) from a PageServer,
// with a fresh profile of its own, no extensions, and no way out to the network. What the page
// holds is read from the page's own script, never through the accessibility tree.
class BrowserApp {
public:
    // Starts the browser on `page` and waits (at most 60 s) until the page has loaded and the
    // browser's window is shown; throws on failure. Without a `display`, the browser runs as a
    // native Wayland client and the page answering is all that is waited for.
    static std::unique_ptr<BrowserApp> launch(Browser browser, PageServer& server,
                                              const std::string& page, ::Display* display);
    ~BrowserApp();
    BrowserApp(const BrowserApp&) = delete;
    BrowserApp& operator=(const BrowserApp&) = delete;

    Browser browser() const { return browser_; }
    pid_t pid() const { return pid_; }
    unsigned long windowId() const { return windowId_; }
    // Runs while the test waits for the page: the test's own main loop must go on serving
    // (the clipboard a paste reads, above all) or the browser can stall waiting for it.
    void whileWaiting(std::function<void()> idle) { idle_ = std::move(idle); }
    // The page shown ("form.html", "styles/table.html").
    const std::string& page() const { return page_; }

    // The page's inputs by id: their values ("true"/"false" for check boxes). Throws when the
    // page does not answer within 10 s.
    std::map<std::string, std::string> dump();
    // Puts every input back as the page was loaded and takes the focus off them.
    void reset();
    // Moves the page's focus to the input; false when the page has no such input.
    bool focusField(const std::string& id);
    // Loads another of our pages in the same tab and waits until it answers.
    void open(const std::string& page);
    // The page's inputs that carry an expected kind, in document order.
    std::vector<ExpectedKind> expectedKinds();

private:
    BrowserApp(Browser browser, PageServer& server, pid_t pid, std::filesystem::path profile);
    std::string ask(const std::string& command);

    Browser browser_;
    PageServer& server_;
    pid_t pid_;
    std::filesystem::path profile_;
    unsigned long windowId_ = 0;
    std::string page_;
    std::function<void()> idle_;
};

// The browser's web content ("document web") once it shows editable fields; null before.
Element loadedDocument(AccessibilityProviding& accessibility, pid_t pid);

// The directory of our test pages.
std::filesystem::path webPagesDirectory();

} // namespace penwright::desktop_test

/*
 * Starts a real browser as a child process on a page from a PageServer, and then talks to that
 * page through the server's command queue. launch builds the command line and environment and
 * spawns the browser in its own process group, with its output going to a log inside a throwaway
 * profile directory. It then waits for the page's first load and, on X, for the browser's window.
 * Every later page method goes through ask, which hands a JSON command to the server and waits for
 * the answer while running the idle callback. The destructor stops the whole process group and
 * deletes the profile.
 */
#include "desktop/support/BrowserApp.hpp"

#include "desktop/support/FormControls.hpp"
#include "fields/AXReads.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <rapidjson/document.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The parent's environment, which launch copies into the child's so that the added variables
// extend it rather than replace it.
extern char** environ;

namespace penwright::desktop_test {
namespace {

using Clock = std::chrono::steady_clock;

// Off: first-run and welcome pages, updates, telemetry, session restore, form history and the
// password manager (their pop-ups would take the focus). Every connection other than to the
// loopback interface goes to a proxy address where nothing listens.
constexpr const char* firefoxPreferences = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.startup.page", 0);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.unified", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("app.update.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("extensions.autoDisableScopes", 15);
user_pref("extensions.enabledScopes", 5);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.sessionstore.max_resumed_crashes", 0);
user_pref("toolkit.startup.max_resumed_crashes", -1);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.warnOnQuit", false);
user_pref("browser.formfill.enable", false);
user_pref("signon.rememberSignons", false);
user_pref("signon.autofillForms", false);
user_pref("extensions.formautofill.addresses.enabled", false);
user_pref("extensions.formautofill.creditCards.enabled", false);
user_pref("browser.translations.enable", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.no_proxies_on", "127.0.0.1");
user_pref("network.proxy.allow_hijacking_localhost", false);
user_pref("accessibility.force_disabled", 0);
user_pref("layers.acceleration.disabled", true);
)";

// Reads the whole file into one string; a file that cannot be opened gives an empty string.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds the argument vector for the chosen browser. For Firefox it also writes the preferences
// into the profile's user.js, so it must run after the profile directory exists; Chromium gets its
// options on the command line instead. Both open a 1000 by 800 window.
std::vector<std::string> commandLine(Browser browser, const std::filesystem::path& profile,
                                     const std::string& url, bool wayland) {
    if (browser == Browser::firefox) {
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before the browser starts and reads it.
        std::ofstream(profile / "user.js") << firefoxPreferences;
        return {"/usr/lib/firefox-esr/firefox-esr",
                "--no-remote",
                "--new-instance",
                "--profile",
                profile.string(),
                "--width",
                "1000",
                "--height",
                "800",
                url};
    }
    std::vector<std::string> arguments{
        "/usr/lib/chromium/chromium", "--user-data-dir=" + profile.string(),
        "--force-renderer-accessibility", "--no-first-run", "--no-default-browser-check",
        "--disable-gpu", "--disable-extensions", "--disable-component-update",
        "--disable-background-networking", "--disable-sync", "--disable-translate",
        "--disable-features=Translate,AutofillServerCommunication,MediaRouter",
        "--password-store=basic", "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
        // Timers of a page in a covered or unfocused window must keep running.
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows", "--window-position=0,0",
        "--window-size=1000,800", url};
    // The sandbox is turned off only when running as root.
    if (geteuid() == 0) {
        // Both inserts go right after the executable path, so argv[0] stays the program that
        // posix_spawn runs; with both flags, the Wayland one ends up first.
        arguments.insert(arguments.begin() + 1, "--no-sandbox");
    }
    if (wayland) {
        arguments.insert(arguments.begin() + 1, "--ozone-platform=wayland");
    }
    return arguments;
}

} // namespace

// Used in error messages and by PrintTo.
const char* browserName(Browser browser) {
    return browser == Browser::firefox ? "Firefox" : "Chromium";
}

// The pages sit in the web subdirectory of the directory that PENWRIGHT_TEST_FORMS_DIR names.
std::filesystem::path webPagesDirectory() {
    return std::filesystem::path(PENWRIGHT_TEST_FORMS_DIR) / "web";
}

std::unique_ptr<BrowserApp> BrowserApp::launch(Browser browser, PageServer& server,
                                               const std::string& page, ::Display* display) {
    // Keeps the test process alive when it writes to a socket or pipe whose other end has gone
    // away.
    std::signal(SIGPIPE, SIG_IGN);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "penwright-browser.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the new directory's real
    // name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a browser profile directory");
    }
    const std::filesystem::path profile = pattern;
    const std::filesystem::path log = profile / "browser.log";
    // Without an X display to show it on, the browser is a native Wayland client.
    const bool wayland = display == nullptr;
    const auto arguments = commandLine(browser, profile, server.url(page), wayland);

    // argv points into the strings of arguments, so arguments must outlive the spawn; the
    // const_cast is there only because posix_spawn takes non-const pointers.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // These go after the inherited variables. variables points into these strings, so added must
    // stay alive until posix_spawn has run.
    std::vector<std::string> added{"GNOME_ACCESSIBILITY=1", "MOZ_CRASHREPORTER_DISABLE=1"};
    if (wayland) {
        added.emplace_back("MOZ_ENABLE_WAYLAND=1");
    }
    std::vector<char*> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.push_back(*variable);
    }
    for (std::string& variable : added) {
        variables.push_back(variable.data());
    }
    variables.push_back(nullptr);
    // The child's stdin reads /dev/null, and its stdout and stderr go to browser.log, which is
    // truncated at each launch; that log is quoted when launch fails.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so stderr becomes a copy of the log descriptor that was opened
    // just before.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A group of its own: its helper processes are stopped with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Process group 0 makes the child the leader of a new group whose id is its pid, which is why
    // the destructor can signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Taken before the spawn, so waitForLoad counts only the loads that come after this point.
    const int loadsBefore = server.loads();
    pid_t pid = 0;
    const int status =
        posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn reports failure through its return value. The profile is removed before
    // throwing, since no BrowserApp owns it yet.
    if (status != 0) {
        std::filesystem::remove_all(profile);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    // From here on, the BrowserApp owns the process and the profile, so any throw below kills the
    // browser and deletes the profile through the destructor.
    std::unique_ptr<BrowserApp> app(new BrowserApp(browser, server, pid, profile));
    app->page_ = page;

    // This deadline is set before the load wait, which has its own 60 s limit, so after a slow
    // load the window search gets only what is left of the 60 s.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const bool loaded = server.waitForLoad(loadsBefore, 60);
    if (loaded && wayland) {
        return app; // no X window to wait for: the page answering is enough
    }
    // Polls every 50 ms, because the window may be mapped only after the page first answers;
    // shownWindowOf stays 0 until a viewable window carries the browser's pid.
    while (loaded && app->windowId_ == 0 && Clock::now() < deadline) {
        app->windowId_ = shownWindowOf(display, pid);
        if (app->windowId_ == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Both failures end here, since windowId_ stays 0 when loaded is false. Only the last 2000
    // characters of the log are shown: for a 5000-byte log, substr starts at 3000.
    if (app->windowId_ == 0) {
        const std::string output = readText(log);
        throw std::runtime_error(std::string(browserName(browser)) +
                                 (loaded ? " showed no window" : " never loaded the page") +
                                 "; its output ends with:\n" +
                                 output.substr(output.size() > 2000 ? output.size() - 2000 : 0));
    }
    return app;
}

BrowserApp::BrowserApp(Browser browser, PageServer& server, pid_t pid,
                       std::filesystem::path profile)
    : browser_(browser), server_(server), pid_(pid), profile_(std::move(profile)) {}

// Sends SIGTERM to the whole group (a negative pid), then waits up to 5 s, checking every 20 ms.
// If the main process is still running after that, it is killed and reaped.
BrowserApp::~BrowserApp() {
    kill(-pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // waitpid returns 0 while the child is still running; a pid, or -1 once there is nothing left
    // to reap, ends the loop.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Helpers that outlived the main process.
    kill(-pid_, SIGKILL);
    // The error_code overload is used so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
}

// Every page command passes through here with a 10 s limit and the idle callback, so the test's
// main loop keeps running while it waits. A missing answer becomes an exception rather than an
// empty string.
std::string BrowserApp::ask(const std::string& command) {
    const auto answer = server_.ask(command, 10, idle_);
    if (!answer) {
        throw std::runtime_error(std::string(browserName(browser_)) + "'s page did not answer");
    }
    return *answer;
}

// Members whose values are not strings are skipped. For example, {"name":"a","agree":"true","n":3}
// gives only name and agree.
std::map<std::string, std::string> BrowserApp::dump() {
    rapidjson::Document document;
    document.Parse(ask(R"({"do":"dump"})").c_str());
    if (document.HasParseError() || !document.IsObject()) {
        throw std::runtime_error("the page answered no JSON object");
    }
    std::map<std::string, std::string> values;
    for (const auto& member : document.GetObject()) {
        if (member.value.IsString()) {
            values[member.name.GetString()] = member.value.GetString();
        }
    }
    return values;
}

// The answer's content is ignored; only a missing answer, which ask turns into an exception,
// counts as failure.
void BrowserApp::reset() {
    ask(R"({"do":"reset"})");
}

bool BrowserApp::focusField(const std::string& id) {
    rapidjson::Document document;
    // The id is placed into the JSON unescaped, so it must contain no quote or backslash. Any
    // answer other than an object with a true "focused" member gives false, malformed JSON
    // included.
    document.Parse(ask(R"({"do":"focus","field":")" + id + "\"}").c_str());
    return !document.HasParseError() && document.IsObject() && document.HasMember("focused") &&
           document["focused"].IsBool() && document["focused"].GetBool();
}

// Takes the load count before sending "go", so only the new page's hello counts. It waits in 50 ms
// slices, up to 400 times (about 20 s), so the idle callback runs between slices.
void BrowserApp::open(const std::string& page) {
    const int loadsBefore = server_.loads();
    ask(R"({"do":"go","page":"/)" + page + "\"}");
    std::string path;
    bool loaded = false;
    for (int tries = 0; tries < 400 && !loaded; ++tries) {
        loaded = server_.waitForLoad(loadsBefore, 0.05);
        if (idle_) {
            idle_();
        }
    }
    // Reads the path reported by the last hello. After a load that never came, loaded stays false
    // and the check below throws.
    server_.loads(&path);
    // The page names itself URI-encoded; only its "/"s are encoded in our file names.
    for (std::size_t at = path.find("%2F"); at != std::string::npos; at = path.find("%2F")) {
        path.replace(at, 3, "/");
    }
    // page_ changes only on success, so after a throw page() still names the previous page.
    if (!loaded || path != "/" + page) {
        throw std::runtime_error("the browser did not load " + page);
    }
    page_ = page;
}

// Entries that lack either string member are skipped without error; the result keeps the order of
// the page's array.
std::vector<ExpectedKind> BrowserApp::expectedKinds() {
    rapidjson::Document document;
    document.Parse(ask(R"({"do":"fields"})").c_str());
    std::vector<ExpectedKind> kinds;
    if (document.HasParseError() || !document.IsArray()) {
        throw std::runtime_error("the page answered no JSON array");
    }
    for (const auto& entry : document.GetArray()) {
        if (entry.IsObject() && entry.HasMember("id") && entry.HasMember("expected") &&
            entry["id"].IsString() && entry["expected"].IsString()) {
            kinds.push_back({entry["id"].GetString(), entry["expected"].GetString()});
        }
    }
    return kinds;
}

// A breadth-first search from the application element that looks at no more than 3000 elements.
// Each queued element carries whether it lies under an AXDocumentWeb. The search stops at the
// first AXTextField inside one and returns the document seen most recently. When no such field
// turns up within the limit, the result is null.
Element loadedDocument(AccessibilityProviding& accessibility, pid_t pid) {
    const Element application = accessibility.applicationElement(pid);
    if (!application) {
        return nullptr;
    }
    std::deque<std::pair<Element, bool>> queue{{application, false}};
    Element document;
    std::size_t visited = 0;
    while (!queue.empty() && visited++ < 3000) {
        const auto [element, inDocument] = queue.front();
        queue.pop_front();
        const std::string role =
            ax_reads::string(accessibility, element, AXAttribute::role).value_or("");
        const bool isDocument = role == "AXDocumentWeb";
        if (isDocument) {
            document = element;
        }
        if (inDocument && role == "AXTextField") {
            return document;
        }
        const std::size_t count = accessibility.childCount(element).value_or(0);
        for (std::size_t i = 0; i < count; ++i) {
            // Null children are not queued.
            if (Element child = accessibility.childAt(element, i)) {
                queue.emplace_back(std::move(child), inDocument || isDocument);
            }
        }
    }
    return nullptr;
}

} // namespace penwright::desktop_test

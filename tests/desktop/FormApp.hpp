#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace penwright::desktop_test {

// The Qt and GTK forms share one layout; gtkGrid is the GTK dialog of plain grid labels.
enum class Toolkit { qt, gtk, gtkGrid };

// One of the test form applications, running on the test desktop. It prints "ready WINDOW"
// once shown and answers "dump" with its field values; closing its input ends it.
class FormApp {
public:
    // Starts the form, with `environment` ("NAME=value") added to ours, and waits (at most
    // 15 s) until its window is shown; throws on failure.
    static std::unique_ptr<FormApp> launch(Toolkit toolkit,
                                           const std::vector<std::string>& environment = {});
    ~FormApp();
    FormApp(const FormApp&) = delete;
    FormApp& operator=(const FormApp&) = delete;

    pid_t pid() const { return pid_; }
    unsigned long windowId() const { return windowId_; }
    Toolkit toolkit() const { return toolkit_; }

    // What the application itself sees in its fields (names as in the forms: "email", "phone",
    // "company", "city", "password", "street", "postalCode", "painted"; "agree" is "true" or
    // "false"; the grid dialog's are "firstName", "lastName", "email", "phone", "city").
    // Throws when the form does not answer within 5 s.
    std::map<std::string, std::string> dump();
    // Qt form only: a "Company" label appears left of the company field, once the form answers.
    // Throws when it does not answer within 5 s.
    void addCompanyLabel();

private:
    FormApp(Toolkit toolkit, pid_t pid, int input, int output);
    std::optional<std::string> readLine(double timeoutSeconds);

    Toolkit toolkit_;
    pid_t pid_;
    int input_;
    int output_;
    std::string buffered_;
    unsigned long windowId_ = 0;
};

const char* toolkitName(Toolkit toolkit);
inline void PrintTo(Toolkit toolkit, std::ostream* out) {
    *out << toolkitName(toolkit);
}

} // namespace penwright::desktop_test

/*
 * Runs one test form as a child process and talks to it over two pipes, one line per message.
 * launch spawns the program for the toolkit with its stdin and stdout on the pipes, then waits for
 * the form's "ready" line with its window id. dump and addCompanyLabel each write a command line
 * and read one reply through readLine. readLine keeps any bytes after the first newline in
 * buffered_ for the next call. The destructor closes the form's input and reaps the process,
 * killing it if it has not exited after 3 s.
 */
#include "desktop/FormApp.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The process's own environment, copied in full ahead of the caller's additions in launch.
extern char** environ;

namespace penwright::desktop_test {

const char* toolkitName(Toolkit toolkit) {
    switch (toolkit) {
    case Toolkit::qt:
        return "Qt";
    case Toolkit::gtk:
        return "GTK";
    case Toolkit::gtkGrid:
        return "GTKGrid";
    }
    return "?";
}

std::unique_ptr<FormApp> FormApp::launch(Toolkit toolkit,
                                         const std::vector<std::string>& environment) {
    // The three program paths come from these preprocessor macros.
    const char* program = toolkit == Toolkit::qt    ? PENWRIGHT_QT_FORM
                          : toolkit == Toolkit::gtk ? PENWRIGHT_GTK_FORM
                                                    : PENWRIGHT_GTK_GRID_FORM;
    // A form that died must fail the test, not end it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 actions below put the
    // child's two ends on its stdin and stdout, and the copies made by dup2 do not carry the flag.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program), nullptr};
    std::vector<char*> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.push_back(*variable);
    }
    // The added "NAME=value" strings go after the inherited ones. Their c_str pointers stay valid
    // because `environment` outlives the spawn.
    for (const std::string& variable : environment) {
        variables.push_back(const_cast<char*>(variable.c_str()));
    }
    variables.push_back(nullptr);
    pid_t pid = 0;
    const int status = posix_spawn(&pid, program, &actions, nullptr, argv, variables.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends at once, so the form sees end of input when input_ is
    // closed, and reads here see end of file when the form exits.
    close(toChild[0]);
    close(fromChild[1]);
    if (status != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        throw std::runtime_error(std::string("cannot start ") + program);
    }
    std::unique_ptr<FormApp> app(new FormApp(toolkit, pid, toChild[1], fromChild[0]));
    // The first line must be "ready " followed by the window id in decimal; for example, "ready
    // 4194307" gives 4194307. std::stoul throws if no number follows.
    const auto ready = app->readLine(15);
    if (!ready || !ready->starts_with("ready ")) {
        throw std::runtime_error(std::string(toolkitName(toolkit)) + " form did not start");
    }
    app->windowId_ = std::stoul(ready->substr(6));
    return app;
}

FormApp::FormApp(Toolkit toolkit, pid_t pid, int input, int output)
    : toolkit_(toolkit), pid_(pid), input_(input), output_(output) {}

FormApp::~FormApp() {
    // End of input asks the form to quit; a form that does not is killed.
    close(input_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // Checks every 10 ms without blocking. waitpid returns 0 while the child still runs, so the
    // loop ends once the child has exited or waitpid fails.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // After 3 s the form is killed and then reaped with a blocking wait, so no zombie is
            // left.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(output_);
}

std::optional<std::string> FormApp::readLine(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutSeconds));
    while (true) {
        // A full line already buffered is returned without touching the pipe. The newline is
        // dropped and the remaining bytes stay for the next call.
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        // The time left is recomputed on each pass, so the deadline holds across several partial
        // reads. For example, a 5 s timeout with 1.2 s spent gives poll 3800 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd descriptor{output_, POLLIN, 0};
        const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
        // A signal that interrupts poll leads to a retry with the time that is left.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t count = read(output_, chunk, sizeof chunk);
        // A count of 0 means the form closed its output, so no further line can come.
        if (count <= 0) {
            return std::nullopt;
        }
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
}

void FormApp::addCompanyLabel() {
    const std::string command = "add-label\n";
    if (write(input_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
        throw std::runtime_error("the form's input is closed");
    }
    // The optional is compared with "added", so a timeout (nullopt) fails as well.
    if (readLine(5) != "added") {
        throw std::runtime_error("the form did not add the label");
    }
}

std::map<std::string, std::string> FormApp::dump() {
    const std::string command = "dump\n";
    if (write(input_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
        throw std::runtime_error("the form's input is closed");
    }
    const auto line = readLine(5);
    if (!line) {
        throw std::runtime_error("the form did not answer");
    }
    rapidjson::Document document;
    document.Parse(line->c_str());
    if (document.HasParseError() || !document.IsObject()) {
        throw std::runtime_error("the form answered no JSON object");
    }
    std::map<std::string, std::string> values;
    // Only string and boolean members are kept, booleans as "true" or "false"; members of any
    // other kind are dropped.
    for (const auto& member : document.GetObject()) {
        const std::string name = member.name.GetString();
        if (member.value.IsString()) {
            values[name] = member.value.GetString();
        } else if (member.value.IsBool()) {
            values[name] = member.value.GetBool() ? "true" : "false";
        }
    }
    return values;
}

} // namespace penwright::desktop_test

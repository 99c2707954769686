/*
 * Starts a script as a child process on a given bus address, then blocks until its first stdout
 * line, which must be "ready". After that, readNext keeps one asynchronous line read queued on the
 * default main context, and send writes lines to the script's stdin. The destructor cancels the
 * pending read, kills the process and drains the context before the stream is freed.
 */
#include "desktop/offline/ScriptedService.hpp"

#include <algorithm>

namespace penwright::linux_platform::fake {

ScriptedService::ScriptedService(const std::string& busAddress,
                                 const std::vector<std::string>& arguments) {
    // stdout carries "ready" and the collected lines; stdin carries what send writes.
    GSubprocessLauncher* starter = g_subprocess_launcher_new(static_cast<GSubprocessFlags>(
        G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDIN_PIPE));
    // TRUE overrides any inherited session bus address, so the child sees only the private bus.
    g_subprocess_launcher_setenv(starter, "DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), TRUE);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    // spawnv needs a null-terminated argv; the c_str pointers stay valid because arguments
    // outlives the call.
    argv.push_back(nullptr);
    process_ = g_subprocess_launcher_spawnv(starter, argv.data(), nullptr);
    g_object_unref(starter);
    // After a failed spawn, ready_ stays false, and send and the destructor skip the process.
    if (process_ == nullptr) {
        return;
    }
    output_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    // Blocks until the script owns its names or ends.
    gchar* line = g_data_input_stream_read_line_utf8(output_, nullptr, nullptr, nullptr);
    ready_ = line != nullptr && std::string(line) == "ready";
    g_free(line);
    // Lines are collected only after "ready"; if the script ended or printed something else, no
    // read is queued.
    if (ready_) {
        readNext();
    }
}

ScriptedService::~ScriptedService() {
    g_cancellable_cancel(cancellable_);
    if (process_ != nullptr) {
        g_subprocess_force_exit(process_);
        g_subprocess_wait(process_, nullptr, nullptr);
    }
    // The cancelled read finishes on the main context: let it, before its stream goes.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (output_ != nullptr) {
        g_object_unref(output_);
    }
    if (process_ != nullptr) {
        g_object_unref(process_);
    }
    g_object_unref(cancellable_);
}

void ScriptedService::send(const std::string& line) {
    if (process_ == nullptr) {
        return;
    }
    // The script reads line by line, so each message gets a newline and a flush; write errors are
    // ignored.
    const std::string text = line + "\n";
    g_output_stream_write_all(g_subprocess_get_stdin_pipe(process_), text.data(), text.size(),
                              nullptr, nullptr, nullptr);
    g_output_stream_flush(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
}

bool ScriptedService::printed(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void ScriptedService::readNext() {
    g_data_input_stream_read_line_async(output_, G_PRIORITY_DEFAULT, cancellable_, lineRead, this);
}

void ScriptedService::lineRead(GObject* source, GAsyncResult* result, gpointer self) {
    gchar* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result,
                                                            nullptr, nullptr);
    if (line == nullptr) {
        return; // ended, or cancelled: `self` may be gone
    }
    auto& service = *static_cast<ScriptedService*>(self);
    service.lines_.emplace_back(line);
    g_free(line);
    // Each finished read queues the next, so lines keep arriving one by one while the loop runs.
    service.readNext();
}

} // namespace penwright::linux_platform::fake

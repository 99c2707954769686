#pragma once

#include <gio/gio.h>
#include <string>
#include <vector>

namespace penwright::linux_platform::fake {

// A scripted stand-in for a desktop service (a Python program) on the bus at `busAddress`:
// started with `arguments`, ready once it printed "ready". What it prints afterwards is
// collected, a line at a time, while the thread's default main context runs; what the test
// sends arrives on its standard input.
class ScriptedService {
public:
    ScriptedService(const std::string& busAddress, const std::vector<std::string>& arguments);
    ~ScriptedService();
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    bool ready() const { return ready_; }
    void send(const std::string& line);
    // The lines printed since "ready", in order.
    const std::vector<std::string>& lines() const { return lines_; }
    bool printed(const std::string& line) const;

private:
    void readNext();
    static void lineRead(GObject* source, GAsyncResult* result, gpointer self);

    GSubprocess* process_ = nullptr;
    GDataInputStream* output_ = nullptr;
    GCancellable* cancellable_ = g_cancellable_new();
    bool ready_ = false;
    std::vector<std::string> lines_;
};

} // namespace penwright::linux_platform::fake

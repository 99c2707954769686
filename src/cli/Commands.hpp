#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace penwright::cli {

// Exit statuses shared by every command.
inline constexpr int exitOk = 0;
// The running Penwright cannot be reached (no session bus, not running) or refused the call.
inline constexpr int exitAppUnreachable = 1;
inline constexpr int exitInvalidInput = 2;
inline constexpr int exitUsage = 64;
// The desktop the command needs is not there (no X display) or did not answer in time.
inline constexpr int exitUnavailable = 69;

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Each command receives the arguments after its own name.
using Arguments = std::vector<std::string>;

int classifyLabelCommand(const Arguments& args, Io& io);
int classifyCommand(const Arguments& args, Io& io);
int deriveCommand(const Arguments& args, Io& io);
int sensitiveCommand(const Arguments& args, Io& io);
int formatCommand(const Arguments& args, Io& io);
int appdataCommand(const Arguments& args, Io& io);
int rankCommand(const Arguments& args, Io& io);
int parseCommand(const Arguments& args, Io& io);
int vaultCommand(const Arguments& args, Io& io);
int inspectCommand(const Arguments& args, Io& io);
int fillCommand(const Arguments& args, Io& io);
int accessibilityCommand(const Arguments& args, Io& io);
int appCommand(const Arguments& args, Io& io);

} // namespace penwright::cli

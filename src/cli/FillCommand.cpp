// fill: one fill of the focused control (or of its whole form) on the real desktop, with the
// profiles, clipboard and learned mappings of an AppData document.
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/DesktopSession.hpp"
#include "fill/AutofillEngine.hpp"
#include "model/Clock.hpp"
#include "model/UnicodeText.hpp"
#include "model/json/AppDataJson.hpp"
#include "model/json/JsonWriter.hpp"
#include "platform/TaskScope.hpp"
#include "store/FileBytes.hpp"

#include <chrono>
#include <ostream>

namespace penwright::cli {
namespace {

constexpr std::string_view usage = "fill [--form] [--ocr] --data APPDATA.json";
constexpr std::chrono::milliseconds clipboardHandOverTimeout{2000};
// A fill waits at most for OCR and the paste fallback; this only guards against a hung target.
constexpr double fillTimeoutSeconds = 30;
// A person answering the desktop's question about remote interaction.
constexpr double keyboardAccessTimeoutSeconds = 60;

struct FillArguments {
    bool form = false;
    bool ocr = false;
    std::string dataFile;
};

std::optional<FillArguments> parse(const Arguments& args) {
    FillArguments parsed;
    bool haveData = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--form" && !parsed.form) {
            parsed.form = true;
        } else if (arg == "--ocr" && !parsed.ocr) {
            parsed.ocr = true;
        } else if (arg == "--data" && i + 1 < args.size() && !haveData) {
            parsed.dataFile = args[++i];
            haveData = true;
        } else if (arg.starts_with("--data=") && !haveData) {
            parsed.dataFile = std::string(arg.substr(7));
            haveData = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveData || parsed.dataFile.empty() || (parsed.form && parsed.ocr)) {
        return std::nullopt;
    }
    return parsed;
}

std::string encodeOutcome(const FillOutcome& outcome) {
    json::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartObject();
    json::writeKey(w, "detail");
    json::writeString(w, outcome.detail());
    json::writeKey(w, "fieldDisplayName");
    json::writeStringOrNull(w, outcome.fieldDisplayName);
    json::writeKey(w, "fieldType");
    json::writeString(w, rawValue(outcome.fieldType));
    json::writeKey(w, "filledCount");
    w.Int64(outcome.filledCount);
    json::writeKey(w, "message");
    json::writeString(w, message(outcome.status));
    json::writeKey(w, "source");
    json::writeStringOrNull(
        w, outcome.source ? std::optional(std::string(rawValue(*outcome.source))) : std::nullopt);
    json::writeKey(w, "sourceName");
    json::writeStringOrNull(w, outcome.sourceName);
    json::writeKey(w, "status");
    json::writeString(w, rawValue(outcome.status));
    json::writeKey(w, "usedOCR");
    w.Bool(outcome.usedOCR);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// fill: runs the fill engine once against the desktop (never paused) and prints its outcome as
// JSON. --form fills every recognised blank field of the focused window; --ocr lets a single
// fill read the screen around a control nothing else describes. After a paste (a control that
// refuses direct writes) the command puts the earlier clipboard content back, but X11 keeps
// clipboard content only while its owner lives: without a clipboard manager it is gone once
// the command ends.
int fillCommand(const Arguments& args, Io& io) {
    const auto parsed = parse(args);
    if (!parsed) {
        return usageError(io, usage);
    }
    if (!unicode::isValidUtf8(parsed->dataFile)) {
        io.err << "penwright-cli: the data file name is not UTF-8\n";
        return exitInvalidInput;
    }
    const auto bytes = readFileBytes(parsed->dataFile);
    if (!bytes) {
        io.err << "penwright-cli: " << bytes.error().description() << '\n';
        return exitInvalidInput;
    }
    const SystemClock clock;
    const std::string text(bytes->begin(), bytes->end());
    const auto data = json::decodeAppData(text, clock.now());
    if (!data) {
        io.err << "penwright-cli: " << data.error().message << '\n';
        return exitInvalidInput;
    }

    const auto session = DesktopSession::open(io.err);
    if (!session) {
        return exitUnavailable;
    }
    // Where the desktop portal types the paste, the desktop may ask the user first (GNOME asks
    // for every new session); refused, direct writes still work and a paste is not sent.
    if (!session->awaitKeyboardAccess(keyboardAccessTimeoutSeconds)) {
        io.err << "penwright-cli: the desktop did not allow remote interaction: fields that "
                  "take no direct write (browsers) cannot be filled\n";
    }
    AutofillEngine engine(session->services(), std::weak_ptr<OwnWriteMarking>());
    FillSources sources{data->profiles, data->activeProfileID, data->clipboard,
                        data->learnedMappings};
    std::optional<FillOutcome> outcome;
    {
        TaskScope scope;
        auto task = parsed->form ? engine.fillForm(std::move(sources), false)
                                 : engine.fillFocusedField(std::move(sources), parsed->ocr, false);
        scope.spawn<FillOutcome>(std::move(task), [&](FillOutcome done) { outcome = done; });
        session->scheduler().runUntil([&] { return outcome.has_value(); }, fillTimeoutSeconds);
    }
    if (!outcome) {
        io.err << "penwright-cli: the fill did not finish in time\n";
        return exitUnavailable;
    }
    io.out << encodeOutcome(*outcome) << '\n';
    // A paste fallback leaves the user's previous clipboard served by this process, which is
    // about to end: the session's clipboard manager keeps it, if one runs.
    auto* pasteboard = session->x11Pasteboard();
    if (pasteboard != nullptr && pasteboard->ownsClipboard() &&
        !pasteboard->handOverToClipboardManager(clipboardHandOverTimeout)) {
        io.err << "penwright-cli: no clipboard manager took over the clipboard; what it held "
                  "before the paste is gone with this command\n";
    }
    return exitOk;
}

} // namespace penwright::cli

#include "clipboard/ClipboardMonitor.hpp"

#include "clipboard/ClipboardParser.hpp"
#include "model/Base64.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>

namespace penwright {

ClipboardMonitor::ClipboardMonitor(PasteboardProviding& pasteboard, WorkspaceProviding& workspace,
                                   Scheduling& scheduler, double interval)
    : pasteboard_(pasteboard), workspace_(workspace), scheduler_(scheduler), interval_(interval),
      lastChangeCount_(pasteboard.changeCount()) {}

std::string ClipboardMonitor::fingerprint(std::string_view text) {
    const std::string normalized = unicode::collapseWhitespace(text);
    return base64::encode(std::vector<std::uint8_t>(normalized.begin(), normalized.end()));
}

void ClipboardMonitor::start() {
    if (timer_) {
        return;
    }
    changes_ = pasteboard_.observeChanges([this] { readSoon(); });
    // Where changes are reported, the tick only catches a change whose read never came: it
    // runs seldom, with the other checks of an idle desktop. The timer dies with the monitor,
    // so a tick never reaches a destroyed one.
    const double interval = changes_ ? std::max(interval_, reportedChangesTickSeconds) : interval_;
    timer_ = ScopedTimer(scheduler_, scheduler_.scheduleRepeating(interval, [this] { tick(); }));
    pollNow();
}

void ClipboardMonitor::stop() {
    changes_.reset();
    read_.reset();
    timer_.reset();
}

void ClipboardMonitor::readSoon() {
    if (read_) {
        return; // the pending read takes the newest content
    }
    const double now = scheduler_.elapsedSeconds();
    const double delay = lastReadAt_ ? std::max(0.0, *lastReadAt_ + minReadGapSeconds - now) : 0.0;
    // Never read here: the report may arrive while another read blocks.
    read_ = ScopedTimer(scheduler_, scheduler_.schedule(delay, [this] {
        read_.release();
        pollNow();
    }));
}

void ClipboardMonitor::markOwnWrite(std::optional<std::int64_t> changeCount,
                                    std::optional<std::string> value) {
    if (changeCount) {
        ignoredChangeCounts_.insert(*changeCount);
    }
    if (value) {
        // Elapsed time, not the wall clock: setting the clock must not end or stretch the wait.
        ignoredFingerprints_[fingerprint(*value)] =
            scheduler_.elapsedSeconds() + ownWriteExpirySeconds;
    }
}

void ClipboardMonitor::ignoreChangeCount(std::int64_t changeCount) {
    ignoredChangeCounts_.insert(changeCount);
}

bool ClipboardMonitor::shouldAccept(std::int64_t changeCount,
                                    const std::optional<std::string>& value) {
    if (changeCount == lastChangeCount_) {
        return false;
    }
    lastChangeCount_ = changeCount;

    const double now = scheduler_.elapsedSeconds();
    std::erase_if(ignoredFingerprints_, [now](const auto& entry) { return entry.second <= now; });

    if (ignoredChangeCounts_.erase(changeCount) > 0) {
        return false;
    }
    if (!value || unicode::collapseWhitespace(*value).empty()) {
        return false;
    }
    return ignoredFingerprints_.erase(fingerprint(*value)) == 0;
}

namespace {

bool offers(const std::vector<std::string>& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A password manager's hint keeps the copy out unless it plainly says something else than
// "secret": a hint that is empty or not clean text was meant to conceal all the same.
bool hintConceals(const std::vector<std::uint8_t>& hint) {
    const std::string text(hint.begin(), hint.end());
    const bool clean =
        unicode::isValidUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t';
        });
    const std::string word = unicode::lowercased(unicode::trimmed(text));
    return !clean || word.empty() || word == "secret";
}

} // namespace

bool ClipboardMonitor::isMarkedSecret() {
    // Fails closed: a mark that is offered but cannot be read, or a list of types that cannot
    // be read, counts as secret. Only types the owner lists are asked for; an owner whose list
    // lacks the text just read lists too little, and is asked for each mark directly.
    const std::vector<std::string> types = pasteboard_.types();
    if (pasteboard_.lastReadUnanswered()) {
        return true;
    }
    const bool listed = offers(types, pasteboard_type::plainText);
    const auto read = [&](std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
        if (listed && !offers(types, type)) {
            return std::nullopt;
        }
        auto bytes = pasteboard_.data(type);
        if (!bytes && (listed || pasteboard_.lastReadUnanswered())) {
            return std::vector<std::uint8_t>{}; // offered (or maybe offered) but not read
        }
        return bytes;
    };
    if (const auto hint = read(pasteboard_type::passwordManagerHint); hint && hintConceals(*hint)) {
        return true;
    }
    return std::any_of(pasteboard_type::concealedTypes.begin(),
                       pasteboard_type::concealedTypes.end(),
                       [&](std::string_view type) { return read(type).has_value(); });
}

void ClipboardMonitor::tick() {
    // Where changes are reported, each wakes a read; the tick only catches a change whose read
    // never came, and looks at what was already heard: an idle desktop costs no round trips.
    if (changes_ && pasteboard_.reportedChangeCount() == lastChangeCount_) {
        return;
    }
    pollNow();
}

void ClipboardMonitor::pollNow() {
    const std::int64_t before = pasteboard_.changeCount();
    if (before == lastChangeCount_) {
        return; // nothing new: the content is not transferred
    }
    lastReadAt_ = scheduler_.elapsedSeconds();
    const std::optional<std::string> text = pasteboard_.string();
    // A busy owner's copy is not an empty one: left for the next tick (or report) to read
    // again, however often the pasteboard is willing to ask that owner.
    if (!text && pasteboard_.lastReadUnanswered()) {
        return;
    }
    // An answer known to come before any later change is this change's content.
    const auto answeredAt = pasteboard_.changeCountAtLastAnswer();
    if ((answeredAt ? *answeredAt : pasteboard_.changeCount()) != before) {
        return; // changed while reading: the next read sees the newer content
    }
    if (!shouldAccept(before, text)) {
        return;
    }
    // Passwords copied by a password manager never enter the history.
    if (isMarkedSecret()) {
        return;
    }
    const auto application = workspace_.frontmostApplication();
    auto richText = pasteboard_.data(pasteboard_type::richText);
    auto entry = ClipboardParser::parse(
        *text, std::move(richText), application ? application->localizedName : std::nullopt,
        application ? application->bundleIdentifier : std::nullopt, scheduler_.now());
    if (!entry) {
        return;
    }
    if (onEntry) {
        onEntry(*entry);
    }
    for (const SemanticValue& value : entry->values) {
        if (value.type != FieldType::unknown && onCandidate) {
            onCandidate(
                ClipboardCandidate{Uuid::random(), value.value, value.type, entry->createdAt});
        }
    }
}

std::optional<ClipboardCandidate> ClipboardMonitor::process(std::int64_t changeCount,
                                                            std::optional<std::string> value) {
    if (!shouldAccept(changeCount, value)) {
        return std::nullopt;
    }
    const auto entry =
        ClipboardParser::parse(*value, std::nullopt, std::nullopt, std::nullopt, scheduler_.now());
    if (!entry) {
        return std::nullopt;
    }
    for (const SemanticValue& semantic : entry->values) {
        if (semantic.type != FieldType::unknown) {
            return ClipboardCandidate{Uuid::random(), semantic.value, semantic.type,
                                      entry->createdAt};
        }
    }
    return std::nullopt;
}

} // namespace penwright

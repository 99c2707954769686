/*
 * Ranks candidate values for a field kind, using an AppData document read from stdin, and prints
 * them best first as a JSON array. A `--values` flag is first removed by hand. The remaining
 * arguments then go through the shared parser, field-type validation and an optional `--now`
 * override. The decoded data goes either to CandidateRanker's custom-key ranking or to its type
 * ranking. Values belonging to entries marked sensitive are masked on output unless `--values` was
 * given.
 */
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/FieldTypeArgument.hpp"
#include "cli/NumberArgument.hpp"
#include "clipboard/SensitiveMask.hpp"
#include "fill/CandidateRanker.hpp"
#include "model/Clock.hpp"
#include "model/json/AppDataJson.hpp"
#include "model/json/JsonWriter.hpp"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <set>

namespace penwright::cli {
namespace {

constexpr std::string_view usage =
    "rank --type T [--custom KEY] [--now SECONDS] [--values] < APPDATA.json";

// The values of copies the user's history masks.
std::set<Uuid> sensitiveValueIds(const std::vector<ClipboardEntry>& clipboard) {
    // Every value of a sensitive entry is collected, whatever its own type. Ids from entries that
    // are not sensitive never enter the set.
    std::set<Uuid> ids;
    for (const ClipboardEntry& entry : clipboard) {
        if (entry.isSensitive) {
            for (const SemanticValue& value : entry.values) {
                ids.insert(value.id);
            }
        }
    }
    return ids;
}

std::string encodeCandidates(const std::vector<RankedCandidate>& candidates,
                             const std::set<Uuid>& masked) {
    json::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartArray();
    for (const RankedCandidate& candidate : candidates) {
        w.StartObject();
        // When a candidate has no creation time, the key is left out entirely rather than written
        // as null.
        if (candidate.createdAt) {
            json::writeKey(w, "createdAt");
            json::writeInstant(w, *candidate.createdAt);
        }
        json::writeKey(w, "fieldType");
        json::writeString(w, rawValue(candidate.fieldType));
        json::writeKey(w, "id");
        json::writeUuid(w, candidate.id);
        json::writeKey(w, "score");
        w.Int64(candidate.score);
        json::writeKey(w, "source");
        json::writeString(w, rawValue(candidate.source));
        json::writeKey(w, "sourceName");
        json::writeString(w, candidate.sourceName);
        json::writeKey(w, "value");
        // Masking is decided by candidate id alone. Any candidate whose id matches a value of a
        // sensitive copy is masked, whatever its source.
        json::writeString(w, SensitiveMask::value(candidate.value, masked.contains(candidate.id)));
        w.EndObject();
    }
    w.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// rank: the candidates Penwright would offer for a field kind (or a learned custom value key),
// best first, from the profiles and clipboard of an AppData document. Values of sensitive copies
// stay masked as in the history unless --values asks for them.
int rankCommand(const Arguments& given, Io& io) {
    Arguments args = given;
    // `--values` takes no argument, so it is removed before the shared parser sees the rest. It
    // counts only if it comes before any `--`. Only its first occurrence is removed, and a second
    // one is left for the parser.
    const auto flag = std::find(args.begin(), args.end(), "--values");
    const bool showValues = flag != args.end() && std::find(args.begin(), flag, "--") == flag;
    if (showValues) {
        args.erase(flag);
    }
    const auto parsed = parseArguments(args, {"type", "custom", "now"});
    if (!parsed || !parsed->positionals.empty() || !parsed->option("type")) {
        return usageError(io, usage);
    }
    // The type is validated even with --custom, which never passes it to the ranker, because
    // --type is always required.
    const auto type = checkedFieldType(*parsed, io);
    if (!type) {
        return exitInvalidInput;
    }
    const SystemClock clock;
    Instant now = clock.now();
    if (const auto nowText = parsed->option("now")) {
        const auto seconds = parseNumber(*nowText);
        if (!seconds) {
            io.err << "penwright-cli: --now takes seconds since 2001-01-01 UTC\n";
            return exitInvalidInput;
        }
        now = Instant{*seconds};
    }

    const std::string input{std::istreambuf_iterator<char>(io.in),
                            std::istreambuf_iterator<char>()};
    // The same `now` goes to decoding and to ranking, so `--now` fixes both.
    auto data = json::decodeAppData(input, now);
    if (!data) {
        io.err << "penwright-cli: " << data.error().message << '\n';
        return exitInvalidInput;
    }
    // With --custom the key selects values from the profiles only. The clipboard and `now` are not
    // passed to that ranking.
    const auto candidates =
        parsed->option("custom")
            ? CandidateRanker::customCandidates(*parsed->option("custom"), data->profiles,
                                                data->activeProfileID)
            : CandidateRanker::rankedCandidates(*type, data->profiles, data->activeProfileID,
                                                data->clipboard, now);
    // An empty set masks nothing. Without --values, the ids of values from sensitive copies are
    // masked.
    io.out << encodeCandidates(candidates,
                               showValues ? std::set<Uuid>{} : sensitiveValueIds(data->clipboard))
           << '\n';
    return exitOk;
}

} // namespace penwright::cli

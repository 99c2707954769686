#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/FieldTypeArgument.hpp"
#include "cli/NumberArgument.hpp"
#include "fill/CandidateRanker.hpp"
#include "model/Clock.hpp"
#include "model/json/AppDataJson.hpp"
#include "model/json/JsonWriter.hpp"

#include <iostream>
#include <iterator>

namespace penwright::cli {
namespace {

constexpr std::string_view usage = "rank --type T [--custom KEY] [--now SECONDS] < APPDATA.json";

std::string encodeCandidates(const std::vector<RankedCandidate>& candidates) {
    rapidjson::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartArray();
    for (const RankedCandidate& candidate : candidates) {
        w.StartObject();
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
        json::writeString(w, candidate.value);
        w.EndObject();
    }
    w.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// rank: the candidates Penwright would offer for a field kind (or a learned custom value key),
// best first, from the profiles and clipboard of an AppData document.
int rankCommand(const Arguments& args, Io& io) {
    const auto parsed = parseArguments(args, {"type", "custom", "now"});
    if (!parsed || !parsed->positionals.empty() || !parsed->option("type")) {
        return usageError(io, usage);
    }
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
    auto data = json::decodeAppData(input, now);
    if (!data) {
        io.err << "penwright-cli: " << data.error().message << '\n';
        return exitInvalidInput;
    }
    const auto candidates =
        parsed->option("custom")
            ? CandidateRanker::customCandidates(*parsed->option("custom"), data->profiles,
                                                data->activeProfileID)
            : CandidateRanker::rankedCandidates(*type, data->profiles, data->activeProfileID,
                                                data->clipboard, now);
    io.out << encodeCandidates(candidates) << '\n';
    return exitOk;
}

} // namespace penwright::cli

// The vault's writer writes strings in runs; the bytes must stay RapidJSON's own, or vaults
// written before would read back differently from those written now.

#include "model/json/AppDataJson.hpp"
#include "model/json/JsonWriter.hpp"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

namespace penwright {
namespace {

std::string rapidjsonForm(const std::vector<std::string>& texts) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const std::string& text : texts) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    writer.EndArray();
    return {buffer.GetString(), buffer.GetSize()};
}

std::string runForm(const std::vector<std::string>& texts) {
    json::StringBuffer buffer;
    json::Writer writer(buffer);
    writer.StartArray();
    for (const std::string& text : texts) {
        writer.string(text);
    }
    writer.EndArray();
    return {buffer.GetString(), buffer.GetSize()};
}

// Every byte that needs an escape, at every offset of a run longer than a word, and the bytes
// around the ones that do (0x1F/0x20, 0x21/0x22/0x23, 0x5B/0x5C/0x5D, 0x7F, 0x80 and up).
std::vector<std::string> escapeCases() {
    std::vector<std::string> cases{"", "plain", "Z\xC3\xBCrich \xE2\x80\x94 \xF0\x9F\x98\x80",
                                   "broken \xC3\x28 UTF-8 \xFF", std::string("nul\0inside", 10)};
    std::string every;
    for (int byte = 0; byte < 256; ++byte) {
        every.push_back(static_cast<char>(byte));
    }
    cases.push_back(every);
    for (const char special : {'\0', '\x01', '\b', '\t', '\n', '\f', '\r', '\x1F', ' ', '"', '#',
                               '[', '\\', ']', '\x7F', '\x80'}) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::string text(19, 'a');
            text[at] = special;
            cases.push_back(text);
        }
    }
    return cases;
}

TEST(JsonStringWriter, WritesRapidJsonsBytesForEveryEscapeAtEveryOffset) {
    const auto cases = escapeCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(runForm({cases[i]}), rapidjsonForm({cases[i]})) << "case " << i;
    }
    EXPECT_EQ(runForm(cases), rapidjsonForm(cases)) << "commas between values";
}

TEST(JsonStringWriter, KeysAndValuesAlternateAsWithRapidJson) {
    json::StringBuffer buffer;
    json::Writer writer(buffer);
    writer.StartObject();
    writer.string("a\"b");
    writer.string("c\\d");
    writer.string("e");
    writer.Bool(true);
    writer.EndObject();
    EXPECT_EQ(std::string(buffer.GetString(), buffer.GetSize()), R"({"a\"b":"c\\d","e":true})");
}

} // namespace
} // namespace penwright

#include "fields/FieldSemanticDeriver.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace penwright {
namespace {

using Text = std::optional<std::string_view>;

struct DeriveCase {
    Text label;
    Text description;
    Text placeholder;
    Text context;
    std::string expected;
};

std::string describe(const DeriveCase& c) {
    std::string out;
    for (const auto& [name, text] : {std::pair{"label", c.label},
                                     {"description", c.description},
                                     {"placeholder", c.placeholder},
                                     {"context", c.context}}) {
        out += std::string(name) + "=" + (text ? '"' + std::string(*text) + '"' : "absent") + " ";
    }
    return out;
}

TEST(FieldSemanticDeriver, LabelThenPlaceholderThenDescriptionThenContext) {
    const DeriveCase cases[] = {
        {"Name", {}, "Email", {}, "name"},
        {"Info", "Phone", "Email", {}, "email"},
        {"Info", "Phone", {}, "Email", "phone"},
        {{}, "City", {}, "Email", "city"},
        {"Company", "Phone", "Email", "Date", "company"},
        {{}, {}, {}, "Date of birth", "date"},
        // A label without an opinion passes the decision on.
        {"Username", {}, "Email", {}, "email"},
        {"   ", "Phone", {}, {}, "phone"},
        // The first input that has an opinion decides, even when a later one is more specific.
        {"Remember me", {}, "Email", {}, "consent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(FieldSemanticDeriver::derive(c.label, c.description, c.placeholder,
                                                        c.context)),
                  c.expected)
            << describe(c);
    }
}

TEST(FieldSemanticDeriver, DetectorsRunOnTheJoinedTexts) {
    const DeriveCase cases[] = {
        {{}, {}, "jane@example.com", {}, "email"},
        {{}, {}, {}, "Jane Doe", "name"},
        {{}, {}, " +1 (555)\n123-4567 ", {}, "phone"},
        // Joined in the order label, description, placeholder, context: reversed, these
        // would not read as an order number.
        {"Order", "#A12-345", {}, {}, "orderNumber"},
        {{}, "Order", "#A12-345", {}, "orderNumber"},
        {{}, {}, "Order", "#A12-345", "orderNumber"},
        {"#A12-345", "Order", {}, {}, "unknown"},
        // Empty inputs are dropped before joining.
        {"", "Jane", "", "Doe", "name"},
        {"Info", {}, "Notes", {}, "name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(FieldSemanticDeriver::derive(c.label, c.description, c.placeholder,
                                                        c.context)),
                  c.expected)
            << describe(c);
    }
}

// Joined, "Phone number Order number" would be an order number (that rule comes first); asked
// one at a time, the first piece with an opinion decides.
TEST(FieldSemanticDeriver, ContextPiecesAreAskedOneAtATimeInOrder) {
    const struct {
        Text label;
        Text placeholder;
        std::vector<std::string_view> context;
        std::string expected;
    } cases[] = {
        {{}, {}, {"Phone number", "Order number"}, "phone"},
        {{}, {}, {"Country", "Order number", "Email"}, "country"},
        {{}, {}, {"E-mail", "Last name"}, "email"},
        {{}, {}, {"Username", "Last name"}, "lastName"},
        {{}, {}, {"", "  ", "City"}, "city"},
        {"Notes", "Phone", {"Email"}, "phone"},
        {"Info", {}, {"Comments", "Email"}, "email"},
        // The detectors still see everything joined.
        {{}, {}, {"Info", "Jane", "Doe"}, "name"},
        {{}, {}, {}, "unknown"},
    };
    for (const auto& c : cases) {
        std::string pieces;
        for (const auto piece : c.context) {
            pieces += '"' + std::string(piece) + "\" ";
        }
        EXPECT_EQ(rawValue(FieldSemanticDeriver::deriveFromPieces(c.label, std::nullopt,
                                                                  c.placeholder, c.context)),
                  c.expected)
            << pieces;
    }
}

TEST(FieldSemanticDeriver, NothingToGoOnIsUnknown) {
    EXPECT_EQ(FieldSemanticDeriver::derive({}, {}, {}, {}), FieldType::unknown);
    EXPECT_EQ(FieldSemanticDeriver::derive("", "", "", ""), FieldType::unknown);
    EXPECT_EQ(FieldSemanticDeriver::derive(" ", "\u00A0", "\n", "\t"), FieldType::unknown);
    EXPECT_EQ(FieldSemanticDeriver::derive("Comments", {}, {}, {}), FieldType::unknown);
}

} // namespace
} // namespace penwright

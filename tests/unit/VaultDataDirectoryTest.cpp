/*
 * Checks the order in which applicationDataDirectory picks the data folder. PENWRIGHT_DATA_DIR
 * wins, then an absolute XDG_DATA_HOME plus "Penwright", then an absolute HOME plus
 * ".local/share/Penwright", then the given fallback plus "Penwright". The first test injects the
 * environment and the fallback; the second reads the real process environment.
 */
#include "store/DataDirectory.hpp"

#include <gtest/gtest.h>
#include <map>

namespace penwright {
namespace {

TEST(VaultDataDirectory, FollowsTheOverrideThenXdgThenHomeThenTemporary) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Environment environment;
        std::filesystem::path expected;
    };
    // A relative override is used as given, while a relative XDG_DATA_HOME or HOME is skipped. An
    // empty override counts as unset.
    const Case cases[] = {
        {"override wins",
         {{"PENWRIGHT_DATA_DIR", "/portable/data"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
         "/portable/data"},
        {"relative override is taken as given", {{"PENWRIGHT_DATA_DIR", "rel"}}, "rel"},
        {"empty override is unset",
         {{"PENWRIGHT_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}},
         "/x/Penwright"},
        {"XDG data home", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/Penwright"},
        {"relative XDG data home is ignored",
         {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}},
         "/h/.local/share/Penwright"},
        {"empty XDG data home",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/Penwright"},
        {"home only", {{"HOME", "/h"}}, "/h/.local/share/Penwright"},
        {"relative home", {{"HOME", "h"}}, "/scratch/Penwright"},
        {"nothing known", {}, "/scratch/Penwright"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns nullopt for an absent name, so absent and empty values stay distinct.
        const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
            const auto it = c.environment.find(std::string(name));
            return it == c.environment.end() ? std::nullopt
                                             : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(applicationDataDirectory(lookup, "/scratch"), c.expected);
    }
}

TEST(VaultDataDirectory, ProcessEnvironmentIsRead) {
    ASSERT_EQ(::setenv("PENWRIGHT_DATA_DIR", "/from/environment", 1), 0);
    EXPECT_EQ(applicationDataDirectory(), "/from/environment");
    ::unsetenv("PENWRIGHT_DATA_DIR");
    ASSERT_EQ(::setenv("XDG_DATA_HOME", "/xdg/data", 1), 0);
    EXPECT_EQ(applicationDataDirectory(), "/xdg/data/Penwright");
}

} // namespace
} // namespace penwright

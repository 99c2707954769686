/*
 * Tests where LoadableModule looks for a shared object and how it chooses one. candidates returns
 * three absolute paths ending in the given file name: first the running program's folder, then
 * lib/penwright under that folder's parent. entryPoint tries paths in order and returns the named
 * entry from the first file that both loads and exports it, or otherwise an error message.
 */
#include "platform/linux/LoadableModule.hpp"

#include "platform/linux/TextModuleApi.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace penwright::linux_platform {
namespace {

namespace fs = std::filesystem;

TEST(LoadableModuleTest, IsLookedForBesideTheProgramThenInItsReleaseThenInstalled) {
    const auto paths = LoadableModule::candidates("penwright-ocr.so");
    // /proc/self/exe resolves to the running test binary, which plays the program here.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], (program.parent_path() / "penwright-ocr.so").string());
    EXPECT_EQ(paths[1],
              (program.parent_path().parent_path() / "lib/penwright/penwright-ocr.so").string());
    for (const auto& path : paths) {
        EXPECT_TRUE(fs::path(path).is_absolute()) << path;
        EXPECT_EQ(fs::path(path).filename(), "penwright-ocr.so");
    }
}

TEST(LoadableModuleTest, TheFirstCandidateThatLoadsWithTheEntryIsUsed) {
    // A relative path, a missing file and a library that loads but lacks the entry all come before
    // the real module, so the result has to come from the last path.
    const auto found =
        LoadableModule::entryPoint({"relative/penwright-ocr.so", "/nonexistent/penwright-ocr.so",
                                    "/lib/x86_64-linux-gnu/libz.so.1", PENWRIGHT_TEXT_MODULE},
                                   penwrightTextModuleEntry);
    ASSERT_TRUE(found) << found.error();
    // The address is cast to the entry function type and called, and the module it returns must
    // report the current version.
    const auto* module = reinterpret_cast<PenwrightTextModuleEntry>(*found)();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->version, penwrightTextModuleVersion);

    const auto none =
        LoadableModule::entryPoint({"/lib/x86_64-linux-gnu/libz.so.1"}, penwrightTextModuleEntry);
    ASSERT_FALSE(none);
    EXPECT_THAT(none.error(), ::testing::HasSubstr("has no penwright_text_module"));
    EXPECT_FALSE(LoadableModule::isPresent({"relative/penwright-ocr.so", "/nonexistent/x.so"}));
    // isPresent skips the missing file and finds the module listed after it.
    EXPECT_TRUE(LoadableModule::isPresent({"/nonexistent/x.so", PENWRIGHT_TEXT_MODULE}));
}

} // namespace
} // namespace penwright::linux_platform

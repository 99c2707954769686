#include "model/json/WipingAllocator.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <rapidjson/writer.h>
#include <string>

namespace penwright::json {
namespace {

// Growing and shrinking never moves the block in place, so the copy must be exact.
TEST(WipingAllocator, ResizingKeepsTheBytesThatFit) {
    WipingAllocator allocator;
    auto* block = static_cast<char*>(allocator.Malloc(5));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcde", 5);
    block = static_cast<char*>(allocator.Realloc(block, 5, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 5), "abcde");
    block = static_cast<char*>(allocator.Realloc(block, 4096, 3));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 3), "abc");
    EXPECT_EQ(allocator.Realloc(block, 3, 0), nullptr);
    EXPECT_EQ(allocator.Malloc(0), nullptr);
    WipingAllocator::Free(nullptr);
}

// The encoder's buffer and the decoder's document work on it through many regrowths.
TEST(WipingAllocator, CarriesALargeDocumentThroughTheWriterAndTheParser) {
    StringBuffer buffer;
    rapidjson::Writer<StringBuffer> writer(buffer);
    writer.StartArray();
    for (int i = 0; i < 5000; ++i) {
        writer.String(("item-" + std::to_string(i)).c_str());
    }
    writer.EndArray();

    Document document;
    document.Parse(buffer.GetString(), buffer.GetSize());
    ASSERT_FALSE(document.HasParseError());
    ASSERT_EQ(document.Size(), 5000u);
    EXPECT_STREQ(document[4999].GetString(), "item-4999");
}

} // namespace
} // namespace penwright::json

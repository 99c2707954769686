#pragma once

#include <cstddef>
#include <rapidjson/allocators.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

// The vault's plaintext passes through the JSON encoder's output buffer and the decoder's DOM.
// Both allocate through WipingAllocator, which overwrites every block before giving it back:
// no copy of a value is left in freed memory, in a block that grew or in the parser's stack.
namespace penwright::json {

// A rapidjson allocator (Malloc, Realloc, static Free) that wipes what it releases. Each block
// carries its size in a header, as Free is not told the size.
class WipingAllocator {
public:
    static const bool kNeedFree = true;

    void* Malloc(std::size_t size);
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize);
    static void Free(void* block);
};

using StringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, WipingAllocator>;
using Document =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<WipingAllocator>,
                               WipingAllocator>;
using Value = Document::ValueType;

} // namespace penwright::json

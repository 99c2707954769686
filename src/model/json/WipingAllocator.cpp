/*
 * Each block carries its requested size in a header in front of the pointer handed out, so the
 * static Free can wipe the whole allocation with OPENSSL_cleanse before freeing it.
 */
#include "model/json/WipingAllocator.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <openssl/crypto.h>

namespace penwright::json {
namespace {

// Keeps the caller's part of the block aligned as malloc's own.
constexpr std::size_t headerSize = alignof(std::max_align_t);

std::byte* headerOf(void* block) {
    return static_cast<std::byte*>(block) - headerSize;
}

std::size_t sizeOf(void* block) {
    std::size_t size = 0;
    std::memcpy(&size, headerOf(block), sizeof size);
    return size;
}

} // namespace

void* WipingAllocator::Malloc(std::size_t size) {
    // A request for zero bytes yields null, which Free accepts.
    if (size == 0) {
        return nullptr;
    }
    auto* raw = static_cast<std::byte*>(std::malloc(headerSize + size));
    if (raw == nullptr) {
        return nullptr;
    }
    std::memcpy(raw, &size, sizeof size);
    return raw + headerSize;
}

// Never realloc in place: the old block is copied, wiped and freed.
void* WipingAllocator::Realloc(void* original, std::size_t originalSize, std::size_t newSize) {
    if (newSize == 0) {
        Free(original);
        return nullptr;
    }
    // When this Malloc fails, null comes back with the original block neither copied nor freed; a
    // null original makes this a plain Malloc.
    void* grown = Malloc(newSize);
    if (grown != nullptr && original != nullptr) {
        std::memcpy(grown, original, std::min(originalSize, newSize));
        Free(original);
    }
    return grown;
}

void WipingAllocator::Free(void* block) {
    if (block == nullptr) {
        return;
    }
    OPENSSL_cleanse(headerOf(block), headerSize + sizeOf(block));
    std::free(headerOf(block));
}

} // namespace penwright::json

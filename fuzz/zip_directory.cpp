// A downloaded archive's central directory, read before anything is unpacked: any bytes. What
// reads lists names that fit in the input, and the size total never wraps.
#include "FuzzInput.hpp"
#include "update/ZipEntries.hpp"

#include <algorithm>

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = readZipDirectory(fuzz::textOf(data, size));
    if (entries) {
        std::uint64_t largest = 0;
        for (const ZipEntry& entry : *entries) {
            fuzz::check(entry.name.size() < size, "an entry name fits in the archive");
            largest = std::max(largest, entry.uncompressedSize);
        }
        fuzz::check(totalUncompressedSize(*entries) >= largest, "the size total does not wrap");
        zipEntriesStayInside(*entries);
    }
    return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace penwright {

// A fixed-size byte buffer for key material: it is wiped when destroyed or overwritten, and
// cannot be copied by accident. The size never changes, so no stale copy is left behind by a
// reallocation.
class SecureBytes {
public:
    SecureBytes() = default;
    explicit SecureBytes(std::size_t size);
    explicit SecureBytes(std::span<const std::uint8_t> bytes);
    ~SecureBytes();

    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;
    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes& operator=(SecureBytes&& other) noexcept;

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> span() const { return bytes_; }

private:
    void wipe();

    std::vector<std::uint8_t> bytes_;
};

// Overwrites `bytes` with zeros in a way the optimiser cannot drop.
void wipeBytes(void* bytes, std::size_t size);

} // namespace penwright

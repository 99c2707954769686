#pragma once

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace penwright::linux_platform {

// Writes byte buffers into pipes other processes read, from the main loop and never blocking
// it: what a pipe does not take at once is written as it drains. A reader that takes nothing
// for `stallTimeout`, or goes away, is given up on. Each pipe is closed when its bytes are
// written or given up; all still open are closed when the writer goes.
class PipeWriter {
public:
    static constexpr std::chrono::seconds defaultStallTimeout{10};

    explicit PipeWriter(GMainContext* context = nullptr,
                        std::chrono::milliseconds stallTimeout = defaultStallTimeout);
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    // Takes `fd` over.
    void write(int fd, std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    std::size_t underWay() const { return transfers_.size(); }

private:
    struct Transfer {
        PipeWriter* writer = nullptr;
        int fd = -1;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::size_t offset = 0;
        GSource* source = nullptr;
        std::int64_t deadline = 0; // GLib monotonic microseconds
    };
    static int resume(int fd, unsigned int condition, void* data);
    // Writes what the pipe takes now; true when the transfer is over (done or failed).
    static bool advance(Transfer& transfer);
    void end(std::list<Transfer>::iterator transfer);
    void extendDeadline(Transfer& transfer);

    GMainContext* context_;
    std::chrono::milliseconds stallTimeout_;
    std::list<Transfer> transfers_;
};

} // namespace penwright::linux_platform

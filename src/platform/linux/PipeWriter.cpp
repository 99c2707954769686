/*
 * Writes whole buffers into non-blocking pipes from a GLib main context. write() first writes what
 * the pipe takes at once, and the rest is finished by resume, which a unix fd source calls when
 * the pipe is writable, fails, or reaches its ready time. Each Transfer sits in a std::list, so
 * its address, given to the source as callback data, stays valid while other entries come and go.
 * end() destroys the source, closes the fd and erases the entry.
 */
#include "platform/linux/PipeWriter.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <pthread.h>
#include <unistd.h>

namespace penwright::linux_platform {
namespace {

// A write into a pipe whose reader went away raises SIGPIPE, which would end the process:
// it is blocked around the write, and the one it raised taken off the thread before unblocking.
ssize_t writeWithoutSignal(int fd, const std::uint8_t* bytes, std::size_t count) {
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t written = ::write(fd, bytes, count);
    const int error = errno;
    sigset_t pending;
    // The signal is consumed only when this write failed with EPIPE, SIGPIPE was not already
    // blocked by the caller, and it is pending now; one blocked before the call may predate it and
    // is left in place.
    if (written < 0 && error == EPIPE && sigismember(&previous, SIGPIPE) == 0 &&
        sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        int taken = 0;
        sigwait(&pipeSignal, &taken); // pending: returns at once
    }
    // The old mask comes back only after the signal is consumed, so it is never delivered.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

} // namespace

PipeWriter::PipeWriter(GMainContext* context, std::chrono::milliseconds stallTimeout)
    : context_(context ? context : g_main_context_get_thread_default()),
      stallTimeout_(stallTimeout) {}

PipeWriter::~PipeWriter() {
    // end() erases the entry it is given, so taking begin() each time empties the list.
    while (!transfers_.empty()) {
        end(transfers_.begin());
    }
}

void PipeWriter::write(int fd, std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    // Without O_NONBLOCK, a full pipe would block the main loop in write() instead of failing with
    // EAGAIN.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    transfers_.push_back(Transfer{this, fd, std::move(bytes), 0, nullptr, 0});
    auto transfer = std::prev(transfers_.end());
    if (advance(*transfer)) {
        end(transfer);
        return;
    }
    // The rest as the reader drains the pipe; the source's ready time is the stall deadline.
    transfer->source =
        g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_OUT | G_IO_ERR | G_IO_HUP));
    g_source_set_callback(transfer->source, G_SOURCE_FUNC(&PipeWriter::resume), &*transfer,
                          nullptr);
    extendDeadline(*transfer);
    g_source_attach(transfer->source, context_);
}

bool PipeWriter::advance(Transfer& transfer) {
    const auto& bytes = *transfer.bytes;
    while (transfer.offset < bytes.size()) {
        const ssize_t written = writeWithoutSignal(transfer.fd, bytes.data() + transfer.offset,
                                                   bytes.size() - transfer.offset);
        if (written > 0) {
            transfer.offset += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // EAGAIN and a zero-byte write keep the transfer waiting for G_IO_OUT; any other error
            // ends it.
            return written < 0 && errno != EAGAIN;
        }
    }
    return true;
}

int PipeWriter::resume(int, unsigned int condition, void* data) {
    auto* transfer = static_cast<Transfer*>(data);
    PipeWriter* writer = transfer->writer;
    const auto found = std::find_if(writer->transfers_.begin(), writer->transfers_.end(),
                                    [&](const Transfer& other) { return &other == transfer; });
    const std::size_t before = transfer->offset;
    // A zero condition skips the write.
    const bool over = condition != 0 && advance(*transfer);
    // Any progress moves the deadline a full stallTimeout on, 10 seconds by default, so only a
    // reader taking nothing is given up on.
    if (transfer->offset != before) {
        writer->extendDeadline(*transfer);
    }
    // No condition: called at the stall deadline with the pipe still full.
    if (over || g_get_monotonic_time() >= transfer->deadline) {
        writer->end(found);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void PipeWriter::extendDeadline(Transfer& transfer) {
    transfer.deadline =
        g_get_monotonic_time() +
        std::chrono::duration_cast<std::chrono::microseconds>(stallTimeout_).count();
    // The ready time makes the source dispatch at the deadline even if the fd never becomes
    // writable.
    g_source_set_ready_time(transfer.source, transfer.deadline);
}

void PipeWriter::end(std::list<Transfer>::iterator transfer) {
    if (transfer->source != nullptr) {
        g_source_destroy(transfer->source);
        g_source_unref(transfer->source);
    }
    close(transfer->fd);
    transfers_.erase(transfer);
}

} // namespace penwright::linux_platform

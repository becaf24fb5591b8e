// SPDX-License-Identifier: MIT
// The tree's own way into the console stream, not part of the stream's
// interface and not installed: its buffer, for a loop that stores many small
// items itself (VERTPROB's progress texts), and, for the tests and the
// benchmarks, a stand-in for the write call and the stream's flushing mode.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <span>

#include "console/console_stream.h"

namespace kalmir::detail {

struct ConsoleStreamAccess {
    using WriteFunction = ConsoleStream::WriteFunction;

    static std::span<char> free_space(ConsoleStream& stream) {
        return stream.buffers_items()
                   ? std::span<char>(stream.buffer_ + stream.size_, ConsoleStream::capacity - stream.size_)
                   : std::span<char>();
    }
    static void commit(ConsoleStream& stream, std::size_t count) { stream.size_ += count; }
    static void use_write(ConsoleStream& stream, WriteFunction write) { stream.write_ = write; }
    static bool flushes_each_item(const ConsoleStream& stream) { return stream.flush_each_item_; }
};

// The free part of the stream's buffer, empty when items are not left in the
// buffer (a character device, a failure); then commit(stream, n) for the n
// bytes stored at its start. An item that does not fit goes through the
// stream's operator<<, which fills the buffer to its end before a block
// leaves, so the blocks are those of the items.
inline std::span<char> free_space(ConsoleStream& stream) {
    return ConsoleStreamAccess::free_space(stream);
}
inline void commit(ConsoleStream& stream, std::size_t count) {
    ConsoleStreamAccess::commit(stream, count);
}

// The stream's bytes go to `write` instead of the system call, from the next
// write on (a test's recorder, a benchmark's sink).
inline void use_write(ConsoleStream& stream, ConsoleStreamAccess::WriteFunction write) {
    ConsoleStreamAccess::use_write(stream, write);
}

// Whether the stream hands each item on at once (it found a character
// device) rather than buffering.
inline bool flushes_each_item(const ConsoleStream& stream) {
    return ConsoleStreamAccess::flushes_each_item(stream);
}

}  // namespace kalmir::detail

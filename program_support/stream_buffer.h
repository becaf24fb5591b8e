// SPDX-License-Identifier: MIT
// The console stream's buffer, for a loop that stores many small items itself
// (VERTPROB's progress texts): not part of the stream's interface.
#pragma once

#include <cstddef>
#include <span>

#include "console/console_stream.h"

namespace kalmir::detail {

struct ConsoleStreamBuffer {
    static std::span<char> free_space(ConsoleStream& stream) {
        return stream.buffers_items()
                   ? std::span<char>(stream.buffer_ + stream.size_, ConsoleStream::capacity - stream.size_)
                   : std::span<char>();
    }
    static void commit(ConsoleStream& stream, std::size_t count) { stream.size_ += count; }
};

// The free part of the stream's buffer, empty when items are not left in the
// buffer (a character device, a failure); then commit(stream, n) for the n
// bytes stored at its start. An item that does not fit goes through the
// stream's operator<<, which fills the buffer to its end before a block
// leaves, so the blocks are those of the items.
inline std::span<char> free_space(ConsoleStream& stream) {
    return ConsoleStreamBuffer::free_space(stream);
}
inline void commit(ConsoleStream& stream, std::size_t count) {
    ConsoleStreamBuffer::commit(stream, count);
}

}  // namespace kalmir::detail

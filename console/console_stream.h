// The console stream: every byte either program shows goes through it.
//
// Items are text, integers, reals and ends of line. Every line feed leaves as
// CR LF. When the output is a character device each item is handed on at once;
// otherwise bytes leave in 512-byte blocks, at every end of line, and at
// normal termination.
#pragma once

#include <sys/types.h>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kalmir/console/decimal_counter.h"
#include "kalmir/random/export.h"

namespace kalmir {

struct EndOfLine {};
inline constexpr EndOfLine end_of_line{};

class KALMIR_EXPORT ConsoleStream {
public:
    static constexpr std::size_t capacity = 512;

    using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t count);

    // Decides once, from fstat of fd, whether to flush after every item.
    // write is the system call; tests hand in a stand-in.
    explicit ConsoleStream(int fd, WriteFunction write = nullptr) noexcept;
    ~ConsoleStream();  // flushes

    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

    ConsoleStream& operator<<(const char* text);  // a line feed in it becomes CR LF
    ConsoleStream& operator<<(std::int16_t value);
    ConsoleStream& operator<<(std::int32_t value);
    ConsoleStream& operator<<(float value);
    ConsoleStream& operator<<(double value);
    ConsoleStream& operator<<(const DecimalCounter& count);  // the bytes of its integer text
    ConsoleStream& operator<<(EndOfLine);                    // CR LF, then a flush

    // Hands every pending byte to the output.
    void flush();

    // For a loop that stores many small items itself: the free part of the
    // buffer, empty when items are not left in the buffer (a character device,
    // a failure); then commit(n) for the n bytes stored at its start. An item
    // that does not fit goes through operator<<, which fills the buffer to its
    // end before a block leaves, so the blocks are those of the items.
    std::span<char> free_space() {
        return buffers_items() ? std::span<char>(buffer_ + size_, capacity - size_) : std::span<char>();
    }
    void commit(std::size_t count) { size_ += count; }

    bool flushes_each_item() const { return flush_each_item_; }
    // Set by the first write error; from then on every item is dropped.
    bool failed() const { return failed_; }
    int error_number() const { return error_number_; }

private:
    // The general forms of the text and integer items, behind the inline
    // paths below: line feeds, a full buffer, a character device, a failure.
    ConsoleStream& put_text(const char* text);
    ConsoleStream& put_integer(std::int32_t value);
    ConsoleStream& put_count(const DecimalCounter& count);
    // Whether an item can be copied into the buffer and left there.
    bool buffers_items() const { return !failed_ && !flush_each_item_; }

    static constexpr std::size_t max_integer_size = 11;  // "-2147483648"

    void put(const char* bytes, std::size_t count);
    void end_item();

    int fd_;
    WriteFunction write_;
    bool flush_each_item_ = false;
    bool failed_ = false;
    int error_number_ = 0;
    std::size_t size_ = 0;
    char buffer_[capacity] = {};
};

// The progress texts write a text and an integer for every draw, so the common
// case of each is inline: copied into the buffer when it fits. For a literal
// text the compiler works out the length and the line-feed test itself.
inline ConsoleStream& ConsoleStream::operator<<(const char* text) {
    const std::string_view view(text);
    if (buffers_items() && view.size() <= capacity - size_ && view.find('\n') == std::string_view::npos) {
        std::copy_n(view.data(), view.size(), buffer_ + size_);
        size_ += view.size();
        return *this;
    }
    return put_text(text);
}

inline ConsoleStream& ConsoleStream::operator<<(std::int32_t value) {
    if (buffers_items() && capacity - size_ >= max_integer_size) {
        char* const start = buffer_ + size_;
        size_ += static_cast<std::size_t>(std::to_chars(start, start + max_integer_size, value).ptr - start);
        return *this;
    }
    return put_integer(value);
}

// A running count is stored straight from its digits when the buffer has room
// for the counter's widest store; otherwise it goes the general way, with the
// same bytes and the same blocks.
inline ConsoleStream& ConsoleStream::operator<<(const DecimalCounter& count) {
    if (buffers_items() && capacity - size_ >= DecimalCounter::max_store) {
        size_ += count.write_to(buffer_ + size_);
        return *this;
    }
    return put_count(count);
}

// How a program that writes through the console stream ends, besides the
// statuses of its own:
//
// - lost output: at normal termination the stream's pending bytes are
//   written; if any output was lost, the program then reports
//   "<program name>: write error: <reason>" on standard error and ends with
//   lost_output_status instead of the status it returned;
// - out of memory: the program calls report_out_of_memory, which writes
//   "<program name>: out of memory" on standard error at once, and ends with
//   its own status for it.
inline constexpr int lost_output_status = 2;

// The console stream on standard output.
KALMIR_EXPORT extern ConsoleStream console;

// The name that the reports begin with.
KALMIR_EXPORT void set_program_name(const char* name);

// "<program name>: out of memory" and a line feed on standard error, in one
// write and without allocating.
KALMIR_EXPORT void report_out_of_memory() noexcept;

}  // namespace kalmir

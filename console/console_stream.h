// SPDX-License-Identifier: MIT
// The console stream: every byte either program shows goes through it.
//
// Items are text, characters, integers, reals and ends of line. Every line
// feed leaves as CR LF. When the output is a character device each item is
// handed on at once; otherwise bytes leave in 512-byte blocks, at every end of
// line, at flush() and when the stream is destroyed.
//
// A non-blocking output that is full for now (EAGAIN, EWOULDBLOCK) is waited
// for with poll, and the write goes on, losing nothing. A write that fails
// otherwise sets the stream's error state (failed(), error_number())
// and every later item is dropped. The stream reports nothing and ends
// nothing itself: what a lost output means for the exit status is the
// program's to decide.
#pragma once

#include <sys/types.h>
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "../random/export.h"
#include "decimal_counter.h"

namespace kalmir {

struct EndOfLine {};
inline constexpr EndOfLine end_of_line{};

namespace detail {

// The integer types the stream writes as integer text: every standard signed
// and unsigned type up to 64 bits (std::size_t, long, std::int64_t, ...).
// bool and the character types are not among them (see below).
template <class Integer>
concept stream_integer =
    std::integral<Integer> && !std::same_as<Integer, bool> && !std::same_as<Integer, char> &&
    !std::same_as<Integer, signed char> && !std::same_as<Integer, unsigned char> &&
    !std::same_as<Integer, wchar_t> && !std::same_as<Integer, char8_t> && !std::same_as<Integer, char16_t> &&
    !std::same_as<Integer, char32_t> && sizeof(Integer) <= sizeof(std::uint64_t);

// The tree's own way into the stream, not part of the interface and not
// installed (program_support/stream_access.h): the buffer for the programs'
// progress writer, a stand-in for the write call and the flushing mode for
// the tests.
struct ConsoleStreamAccess;

}  // namespace detail

class KALMIR_EXPORT ConsoleStream {
public:
    static constexpr std::size_t capacity = 512;

    // Decides once, from fstat of fd, whether to flush after every item
    // (a character device) or to buffer.
    explicit ConsoleStream(int fd) noexcept;
    ~ConsoleStream();  // flushes

    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

    // A zero-terminated text, its bytes as they are; a line feed in it
    // becomes CR LF (without a flush).
    ConsoleStream& operator<<(const char* text);
    // One character, its byte as it is; a line feed becomes CR LF, as in a
    // text. 'A' writes A, not 65.
    ConsoleStream& operator<<(char character);
    // An integer of any standard type up to 64 bits, as its exact decimal
    // text: "-" for a negative value, then the digits, no padding.
    template <detail::stream_integer Integer>
    ConsoleStream& operator<<(Integer value);
    // A real by the real-text rule with six places.
    ConsoleStream& operator<<(float value);
    ConsoleStream& operator<<(double value);
    ConsoleStream& operator<<(const DecimalCounter& count);  // the bytes of its integer text
    ConsoleStream& operator<<(EndOfLine);                    // CR LF, then a flush

    // Refused at compile time, as a reader could not tell what they write:
    // std::int8_t and std::uint8_t (signed and unsigned char) could be a
    // character or a number, bool 1 or true, the wide characters have no
    // single byte; an extended value is rounded to double or float by the
    // caller, who knows which.
    ConsoleStream& operator<<(bool) = delete;
    ConsoleStream& operator<<(signed char) = delete;
    ConsoleStream& operator<<(unsigned char) = delete;
    ConsoleStream& operator<<(wchar_t) = delete;
    ConsoleStream& operator<<(char8_t) = delete;
    ConsoleStream& operator<<(char16_t) = delete;
    ConsoleStream& operator<<(char32_t) = delete;
    ConsoleStream& operator<<(long double) = delete;

    // Hands every pending byte to the output.
    void flush();

    // Set by the first write error; from then on every item is dropped.
    bool failed() const { return failed_; }
    // The errno of that write (EIO where a write made no progress); 0 while
    // nothing failed.
    int error_number() const { return error_number_; }

private:
    // The general forms of the text and integer items, behind the inline
    // paths below: line feeds, a full buffer, a character device, a failure.
    ConsoleStream& put_text(const char* text);
    ConsoleStream& put_integer(std::int64_t value);
    ConsoleStream& put_integer(std::uint64_t value);
    ConsoleStream& put_count(const DecimalCounter& count);
    // Whether an item can be copied into the buffer and left there.
    bool buffers_items() const { return !failed_ && !flush_each_item_; }

    friend struct detail::ConsoleStreamAccess;

    using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t count);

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

template <detail::stream_integer Integer>
ConsoleStream& ConsoleStream::operator<<(Integer value) {
    // The longest text of the type: all its digits and a sign.
    constexpr std::size_t longest = std::numeric_limits<Integer>::digits10 + 2;
    if (buffers_items() && capacity - size_ >= longest) {
        char* const start = buffer_ + size_;
        size_ += static_cast<std::size_t>(std::to_chars(start, start + longest, value).ptr - start);
        return *this;
    }
    if constexpr (std::is_signed_v<Integer>) {
        return put_integer(static_cast<std::int64_t>(value));
    } else {
        return put_integer(static_cast<std::uint64_t>(value));
    }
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

// The console stream on standard output, created before main runs and
// before a program's own namespace-scope objects, which may write to it. Its
// pending bytes are written when it is destroyed at normal termination; a
// program that makes a lost output change its exit status writes them itself
// before it returns, as VERTPROB and FITKLASS do:
//
//     kalmir::console << "drawn: " << std::size_t{3} << kalmir::end_of_line;
//     kalmir::console.flush();
//     if (kalmir::console.failed()) {
//         std::fprintf(stderr, "write error: %s\n", std::strerror(kalmir::console.error_number()));
//         return 2;
//     }
//     return 0;
KALMIR_EXPORT extern ConsoleStream console;

}  // namespace kalmir

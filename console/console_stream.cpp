// SPDX-License-Identifier: MIT
#include "console/console_stream.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "console/number_text.h"

namespace kalmir {

namespace {

// Waits until fd can take bytes again, or has failed (which a write then
// reports); false where poll itself fails, errno saying why.
bool wait_until_writable(int fd) {
    pollfd writable{fd, POLLOUT, 0};
    for (;;) {
        if (::poll(&writable, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

ConsoleStream::ConsoleStream(int fd) noexcept : fd_(fd), write_(&::write) {
    struct stat status {};
    flush_each_item_ = fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

ConsoleStream::~ConsoleStream() {
    flush();
}

void ConsoleStream::flush() {
    const char* pending = buffer_;
    std::size_t left = size_;
    size_ = 0;
    while (left > 0 && !failed_) {
        const ssize_t written = write_(fd_, pending, left);
        if (written > 0) {  // a short write is continued with the rest
            pending += written;
            left -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;  // interrupted before anything was written
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor that is full for now (a pipe whose
            // reader lags): wait until it takes more, then write the rest. A
            // descriptor that fails meanwhile wakes the wait, and the next
            // write reports why.
            if (!wait_until_writable(fd_)) {
                failed_ = true;
                error_number_ = errno;
            }
        } else {
            failed_ = true;
            error_number_ = written < 0 ? errno : EIO;  // 0 bytes of many: no progress
        }
    }
}

void ConsoleStream::put(const char* bytes, std::size_t count) {
    while (count > 0) {
        if (size_ == capacity) flush();
        const std::size_t room = capacity - size_;
        const std::size_t run = count < room ? count : room;
        std::memcpy(buffer_ + size_, bytes, run);
        size_ += run;
        bytes += run;
        count -= run;
    }
}

void ConsoleStream::end_item() {
    if (flush_each_item_) flush();
}

ConsoleStream& ConsoleStream::put_text(const char* text) {
    if (failed_) return *this;
    // Texts are short: copied byte by byte, each line feed leaving as CR LF.
    // The fill level stays in a local, as a store through a char pointer could
    // change the member for all the compiler knows.
    std::size_t size = size_;
    const auto put_one = [this, &size](char c) {
        if (size == capacity) {
            size_ = size;
            flush();
            size = 0;
        }
        buffer_[size++] = c;
    };
    for (; *text != '\0'; ++text) {
        if (*text == '\n') put_one('\r');
        put_one(*text);
    }
    size_ = size;
    end_item();
    return *this;
}

ConsoleStream& ConsoleStream::operator<<(char character) {
    if (failed_) return *this;
    if (character == '\n') {
        put("\r\n", 2);
    } else {
        put(&character, 1);
    }
    end_item();
    return *this;
}

namespace {

// The text of a signed or an unsigned 64-bit integer, terminated: room for
// 20 digits, a sign and the terminator.
struct IntegerText {
    template <class Integer>
    explicit IntegerText(Integer value) {
        *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    }
    char text[22];
};

}  // namespace

// The general path of an integer is that of a text, which has no line feed.
ConsoleStream& ConsoleStream::put_integer(std::int64_t value) {
    return put_text(IntegerText(value).text);
}

ConsoleStream& ConsoleStream::put_integer(std::uint64_t value) {
    return put_text(IntegerText(value).text);
}

ConsoleStream& ConsoleStream::put_count(const DecimalCounter& count) {
    if (failed_) return *this;
    char text[DecimalCounter::max_store];
    put(text, count.write_to(text));
    end_item();
    return *this;
}

ConsoleStream& ConsoleStream::operator<<(float value) {
    return *this << static_cast<double>(value);  // exact, and the texts agree
}

ConsoleStream& ConsoleStream::operator<<(double value) {
    if (failed_) return *this;
    const NumberText text = real_text(widen(value));
    put(text.chars, text.size);
    end_item();
    return *this;
}

ConsoleStream& ConsoleStream::operator<<(EndOfLine) {
    if (failed_) return *this;
    put("\r\n", 2);
    flush();
    return *this;
}

// --- the stream on standard output ---------------------------------------

// A program's own namespace-scope objects may write to the console in their
// constructors and destructors, so it is made before every initialiser of
// default priority (and so destroyed, flushing, after their destructors) in
// a static link too, wherever the linker places this object file, as the
// shared state's seeding is; a shared library's initialisers run before its
// users' anyway. Until its constructor ran, the stream had no write
// function and its constructor would empty the buffer.
__attribute__((init_priority(101))) ConsoleStream console{STDOUT_FILENO};

}  // namespace kalmir

// The console stream: every byte either program shows goes through it.
//
// Items are text, integers, reals and ends of line. Every line feed leaves as
// CR LF. When the output is a character device each item is handed on at once;
// otherwise bytes leave in 512-byte blocks, at every end of line, and at
// normal termination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

struct EndOfLine {};
inline constexpr EndOfLine end_of_line{};

class ConsoleStream {
public:
    static constexpr std::size_t capacity = 512;

    using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t count);

    // Decides once, from fstat of fd, whether to flush after every item.
    // write is the system call; tests hand in a stand-in.
    explicit ConsoleStream(int fd, WriteFunction write = nullptr);
    ~ConsoleStream();  // flushes

    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

    ConsoleStream& operator<<(const char* text);  // a line feed in it becomes CR LF
    ConsoleStream& operator<<(std::int16_t value);
    ConsoleStream& operator<<(std::int32_t value);
    ConsoleStream& operator<<(float value);
    ConsoleStream& operator<<(double value);
    ConsoleStream& operator<<(EndOfLine);  // CR LF, then a flush

    // Hands every pending byte to the output.
    void flush();

    bool flushes_each_item() const { return flush_each_item_; }
    // Set by the first write error; from then on every item is dropped.
    bool failed() const { return failed_; }
    int error_number() const { return error_number_; }

private:
    void put(const char* bytes, std::size_t count);
    void put_byte(char c);

    static constexpr std::size_t max_integer_size = 11;  // "-2147483648"
    void end_item();

    int fd_;
    WriteFunction write_;
    bool flush_each_item_ = false;
    bool failed_ = false;
    int error_number_ = 0;
    std::size_t size_ = 0;
    char buffer_[capacity];
};

// The console stream on standard output. At normal termination its pending
// bytes are written; if any output was lost, the program then reports
// "<program name>: write error: <reason>" on standard error and ends with
// status 2 instead of the status it returned.
extern ConsoleStream console;

// The name that the write-error report begins with.
void set_program_name(const char* name);

// SPDX-License-Identifier: MIT
#include "console/console_stream.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_support/program_status.h"
#include "program_support/stream_access.h"
#include "tests/support/temporary_file.h"
#include "tests/unit/under_emulator.h"

using namespace kalmir;

namespace {

// A stand-in for the write system call: records every call's bytes and
// answers from a script (a byte count to accept, or -errno), then accepts all.
struct FakeWrite {
    static inline std::vector<std::string> calls;
    static inline std::vector<long> script;

    static ssize_t write(int /*fd*/, const void* bytes, std::size_t count) {
        long answer = static_cast<long>(count);
        if (!script.empty()) {
            answer = script.front();
            script.erase(script.begin());
        }
        if (answer < 0) {
            errno = static_cast<int>(-answer);
            calls.emplace_back();
            return -1;
        }
        const auto accepted = std::min(static_cast<std::size_t>(answer), count);
        calls.emplace_back(static_cast<const char*>(bytes), accepted);
        return static_cast<ssize_t>(accepted);
    }

    static std::string all_bytes() {
        std::string all;
        for (const auto& call : calls) all += call;
        return all;
    }
    static std::vector<std::size_t> sizes() {
        std::vector<std::size_t> result;
        result.reserve(calls.size());
        for (const auto& call : calls) result.push_back(call.size());
        return result;
    }
};

class ConsoleStreamTest : public testing::Test {
protected:
    void SetUp() override {
        FakeWrite::calls.clear();
        FakeWrite::script.clear();
        file_ = temporary_file();
        ASSERT_GE(file_, 0);
    }
    void TearDown() override { close(file_); }

    std::string file_bytes() const { return ::file_bytes(file_); }

    int file_ = -1;  // a regular file: the stream buffers
};

TEST_F(ConsoleStreamTest, ItemsBecomeTheirBytesWithCrLfLineEnds) {
    {
        ConsoleStream out(file_);
        EXPECT_FALSE(detail::flushes_each_item(out));
        out << "a\nb" << end_of_line;        // a line feed in a text, and an end of line
        out << "   \r" << std::int32_t{42};  // a carriage return stays one byte
        out << std::int16_t{-32768} << "|" << std::int32_t{INT32_MIN} << "|";
        out << 98.76f << "|" << 0.5 << "|"
            << "" << end_of_line;
    }
    EXPECT_EQ(file_bytes(), "a\r\nb\r\n   \r42-32768|-2147483648|98.760002|0.5|\r\n");
}

TEST_F(ConsoleStreamTest, AFileReceivesFullBlocksAndEachLineEnd) {
    ConsoleStream out(file_);
    detail::use_write(out, &FakeWrite::write);
    const std::string line(100, 'x');
    out << line.c_str() << end_of_line;  // an end of line flushes at once
    ASSERT_EQ(FakeWrite::sizes(), (std::vector<std::size_t>{102}));

    // Progress text without line ends leaves only in whole 512-byte blocks.
    for (std::int32_t i = 1; i <= 300; ++i) out << "     \r" << i << "%";
    const std::size_t total = 300 * 7 + 9 * 1 + 90 * 2 + 201 * 3;
    EXPECT_EQ(FakeWrite::sizes(), (std::vector<std::size_t>{102, 512, 512, 512, 512, 512}));
    out << end_of_line;
    EXPECT_EQ(FakeWrite::sizes(),
              (std::vector<std::size_t>{102, 512, 512, 512, 512, 512, total + 2 - 5 * std::size_t{512}}));
}

TEST_F(ConsoleStreamTest, ABlockIsWrittenOnlyWhenAnItemFindsTheBufferFull) {
    ConsoleStream out(file_);
    const std::string block(512, 'y');
    out << block.c_str();
    EXPECT_EQ(file_bytes().size(), 0u);  // full, but nothing asked for room yet
    out << "\n";                         // CR goes in the emptied buffer, as does LF
    EXPECT_EQ(file_bytes().size(), 512u);
    out.flush();
    EXPECT_EQ(file_bytes(), block + "\r\n");
}

TEST_F(ConsoleStreamTest, AnIntegerMaySpanTwoBlocks) {
    // Every place where the buffer can run out inside an integer's text.
    for (std::size_t fill = 498; fill <= 512; ++fill) {
        FakeWrite::calls.clear();
        {
            ConsoleStream out(file_);
            detail::use_write(out, &FakeWrite::write);
            out << std::string(fill, 'x').c_str() << std::int32_t{INT32_MIN} << std::int32_t{7}
                << std::int16_t{-1234};
        }
        EXPECT_EQ(FakeWrite::all_bytes(), std::string(fill, 'x') + "-21474836487-1234") << fill;
        EXPECT_EQ(FakeWrite::sizes().front(), 512u) << fill;
    }
}

TEST_F(ConsoleStreamTest, ACharacterDeviceGetsEveryItemAtOnce) {
    const int null_device = open("/dev/null", O_WRONLY);
    ASSERT_GE(null_device, 0);
    {
        ConsoleStream out(null_device);
        detail::use_write(out, &FakeWrite::write);
        EXPECT_TRUE(detail::flushes_each_item(out));
        out << "     \r" << std::int32_t{57} << "%" << 1.5f << end_of_line;
        EXPECT_EQ(FakeWrite::calls, (std::vector<std::string>{"     \r", "57", "%", "1.5", "\r\n"}));
    }
    close(null_device);
}

TEST_F(ConsoleStreamTest, ATerminalShowsEachItemBeforeTheNext) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(slave, &mode), 0);
    cfmakeraw(&mode);  // so that the terminal adds no CR of its own
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    auto shown = [master] {
        std::string bytes;
        char chunk[256];
        ssize_t n = 0;
        while ((n = read(master, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
        return bytes;
    };
    {
        ConsoleStream out(slave);
        EXPECT_TRUE(detail::flushes_each_item(out));
        out << "     \r";
        EXPECT_EQ(shown(), "     \r");
        out << std::int32_t{99};
        EXPECT_EQ(shown(), "99");
        out << "a\nb";
        EXPECT_EQ(shown(), "a\r\nb");
        out << end_of_line;
        EXPECT_EQ(shown(), "\r\n");
    }
    close(slave);
    close(master);
}

TEST_F(ConsoleStreamTest, ShortAndInterruptedWritesAreContinued) {
    ConsoleStream out(file_);
    detail::use_write(out, &FakeWrite::write);
    FakeWrite::script = {100, -EINTR, 1, 300, -EINTR, -EINTR};
    const std::string block(600, 'z');
    out << block.c_str() << end_of_line;
    EXPECT_FALSE(out.failed());
    EXPECT_EQ(FakeWrite::all_bytes(), block + "\r\n");
    EXPECT_EQ(FakeWrite::sizes(), (std::vector<std::size_t>{100, 0, 1, 300, 0, 0, 111, 90}));
}

TEST_F(ConsoleStreamTest, AWriteErrorDropsEveryLaterItem) {
    struct Case {
        long answer;
        int error;
    };
    for (const Case c : {Case{-ENOSPC, ENOSPC}, Case{-EBADF, EBADF}, Case{0, EIO}}) {
        FakeWrite::calls.clear();
        FakeWrite::script = {c.answer};
        ConsoleStream out(file_);
        detail::use_write(out, &FakeWrite::write);
        out << "lost" << end_of_line;
        EXPECT_TRUE(out.failed());
        EXPECT_EQ(out.error_number(), c.error);
        out << "dropped" << std::int32_t{1} << 2.0 << end_of_line;
        out.flush();
        EXPECT_EQ(FakeWrite::calls.size(), 1u) << "no write after the error";
    }
}

TEST_F(ConsoleStreamTest, AFullDeviceSetsTheErrorState) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ConsoleStream out(full);
    out << "x";
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.error_number(), ENOSPC);
    close(full);
}

// What the stream accepts, and what it refuses at compile time.
template <class Item>
constexpr bool writable = requires(ConsoleStream& out, Item item) {
    out << item;
};
static_assert(writable<char> && writable<const char*> && writable<float> && writable<double>);
static_assert(writable<short> && writable<unsigned short> && writable<int> && writable<unsigned> &&
              writable<long> && writable<unsigned long> && writable<long long> &&
              writable<unsigned long long> && writable<std::size_t> && writable<std::ptrdiff_t> &&
              writable<std::int16_t> && writable<std::int32_t> && writable<std::int64_t> &&
              writable<std::uint16_t> && writable<std::uint32_t> && writable<std::uint64_t>);
static_assert(!writable<bool> && !writable<signed char> && !writable<unsigned char> &&
              !writable<std::int8_t> && !writable<std::uint8_t> && !writable<wchar_t> && !writable<char8_t> &&
              !writable<char16_t> && !writable<char32_t> && !writable<long double>);

// An integer item and the text it must give, whatever its type.
struct IntegerRow {
    std::function<void(ConsoleStream&)> write;
    std::string text;
};

template <class Integer>
IntegerRow integer_row(Integer value, std::string text) {
    return {[value](ConsoleStream& out) { out << value; }, std::move(text)};
}

// long is 64 bits on the 64-bit targets, 32 on i686.
std::string long_max() {
    return sizeof(long) == 8 ? "9223372036854775807" : "2147483647";
}
std::string long_min() {
    return sizeof(long) == 8 ? "-9223372036854775808" : "-2147483648";
}
std::string unsigned_long_max() {
    return sizeof(long) == 8 ? "18446744073709551615" : "4294967295";
}
std::string size_max() {
    return sizeof(std::size_t) == 8 ? "18446744073709551615" : "4294967295";
}
std::string ptrdiff_min() {
    return sizeof(std::ptrdiff_t) == 8 ? "-9223372036854775808" : "-2147483648";
}

std::vector<IntegerRow> integer_rows() {
    return {
        integer_row(std::int16_t{-32768}, "-32768"),
        integer_row(std::int16_t{32767}, "32767"),
        integer_row(std::uint16_t{65535}, "65535"),
        integer_row(std::int32_t{0}, "0"),
        integer_row(std::int32_t{-1}, "-1"),
        integer_row(std::numeric_limits<std::int32_t>::min(), "-2147483648"),
        integer_row(std::numeric_limits<std::int32_t>::max(), "2147483647"),
        integer_row(0u, "0"),
        integer_row(std::numeric_limits<std::uint32_t>::max(), "4294967295"),
        integer_row(std::numeric_limits<long>::min(), long_min()),
        integer_row(std::numeric_limits<long>::max(), long_max()),
        integer_row(std::numeric_limits<unsigned long>::max(), unsigned_long_max()),
        integer_row(std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"),
        integer_row(std::numeric_limits<std::int64_t>::max(), "9223372036854775807"),
        integer_row(std::int64_t{-1000000000000}, "-1000000000000"),
        integer_row(std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"),
        integer_row(std::uint64_t{10000000000000000000u}, "10000000000000000000"),
        integer_row(std::numeric_limits<long long>::min(), "-9223372036854775808"),
        integer_row(std::numeric_limits<unsigned long long>::max(), "18446744073709551615"),
        integer_row(std::size_t{1}, "1"),
        integer_row(std::numeric_limits<std::size_t>::max(), size_max()),
        integer_row(std::numeric_limits<std::ptrdiff_t>::min(), ptrdiff_min()),
    };
}

TEST_F(ConsoleStreamTest, EveryIntegerTypeIsWrittenExactlyUpToItsLimits) {
    // Each value at every place where the buffer can run out inside its text,
    // and at the start of an empty buffer, which the inline path stores.
    for (const IntegerRow& row : integer_rows()) {
        for (std::size_t fill = 490; fill <= 513; ++fill) {
            const std::size_t before = fill == 513 ? 0 : fill;
            FakeWrite::calls.clear();
            {
                ConsoleStream out(file_);
                detail::use_write(out, &FakeWrite::write);
                out << std::string(before, 'x').c_str();
                row.write(out);
                out << "|";
            }
            EXPECT_EQ(FakeWrite::all_bytes(), std::string(before, 'x') + row.text + "|") << row.text;
            if (before + row.text.size() + 1 > ConsoleStream::capacity) {
                EXPECT_EQ(FakeWrite::sizes().front(), ConsoleStream::capacity)
                    << row.text << " after " << before;
            }
        }
    }
}

TEST_F(ConsoleStreamTest, ACharacterDeviceGetsEachIntegerInOneWrite) {
    const int null_device = open("/dev/null", O_WRONLY);
    ASSERT_GE(null_device, 0);
    for (const IntegerRow& row : integer_rows()) {
        FakeWrite::calls.clear();
        ConsoleStream out(null_device);
        detail::use_write(out, &FakeWrite::write);
        row.write(out);
        EXPECT_EQ(FakeWrite::calls, std::vector<std::string>{row.text});
    }
    close(null_device);
}

TEST_F(ConsoleStreamTest, ACharacterIsWrittenAsItsByte) {
    {
        ConsoleStream out(file_);
        out << 'A' << '\x84' << '\r' << '\n' << 'z';  // a line feed becomes CR LF, as in a text
        out << '\0';                                  // a character, not a terminator
        EXPECT_EQ(file_bytes(), "") << "a line feed in a character does not flush";
    }
    EXPECT_EQ(file_bytes(), std::string("A\x84\r\r\nz\0", 7));

    const int null_device = open("/dev/null", O_WRONLY);
    ASSERT_GE(null_device, 0);
    FakeWrite::calls.clear();
    {
        ConsoleStream out(null_device);
        detail::use_write(out, &FakeWrite::write);
        out << 'A' << '\n';
    }
    EXPECT_EQ(FakeWrite::calls, (std::vector<std::string>{"A", "\r\n"}));
    close(null_device);
}

TEST_F(ConsoleStreamTest, TheProgressWriterStoresIntoTheFreePartOfTheBuffer) {
    FakeWrite::calls.clear();
    {
        ConsoleStream out(file_);
        detail::use_write(out, &FakeWrite::write);
        out << "ab";
        const std::span<char> room = detail::free_space(out);
        ASSERT_EQ(room.size(), ConsoleStream::capacity - 2);
        room[0] = 'c';
        room[1] = 'd';
        detail::commit(out, 2);
        EXPECT_EQ(detail::free_space(out).size(), ConsoleStream::capacity - 4);
        EXPECT_TRUE(FakeWrite::calls.empty()) << "stored bytes wait for a block";
        out << std::string(ConsoleStream::capacity - 3, 'y').c_str();  // fills the block, one byte over
        EXPECT_EQ(FakeWrite::sizes(), std::vector<std::size_t>{ConsoleStream::capacity});
        EXPECT_EQ(detail::free_space(out).size(), ConsoleStream::capacity - 1);
    }
    EXPECT_EQ(FakeWrite::all_bytes(), "abcd" + std::string(ConsoleStream::capacity - 3, 'y'));
}

TEST_F(ConsoleStreamTest, NothingIsLeftInTheBufferOfACharacterDeviceOrAfterAFailure) {
    const int null_device = open("/dev/null", O_WRONLY);
    ASSERT_GE(null_device, 0);
    ConsoleStream shown_at_once(null_device);
    detail::use_write(shown_at_once, &FakeWrite::write);
    EXPECT_TRUE(detail::free_space(shown_at_once).empty());
    close(null_device);

    FakeWrite::script = {-ENOSPC};
    ConsoleStream lost(file_);
    detail::use_write(lost, &FakeWrite::write);
    EXPECT_FALSE(detail::free_space(lost).empty());
    lost << "x" << end_of_line;
    ASSERT_TRUE(lost.failed());
    EXPECT_TRUE(detail::free_space(lost).empty());
}

// The reports on standard error, read back from a file put in its place.
class ReportTest : public testing::Test {
protected:
    void SetUp() override {
        file_ = temporary_file();
        ASSERT_GE(file_, 0);
        saved_ = dup(STDERR_FILENO);
        ASSERT_GE(saved_, 0);
        ASSERT_EQ(dup2(file_, STDERR_FILENO), STDERR_FILENO);
    }
    void TearDown() override {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(file_);
        program_support::set_program_name(nullptr);
    }
    std::string reported() const { return file_bytes(file_); }

    int file_ = -1;
    int saved_ = -1;
};

TEST_F(ReportTest, ReportsBeginWithTheProgramsName) {
    program_support::set_program_name("TOOL");
    program_support::report_write_error(ENOSPC);
    program_support::report_out_of_memory();
    program_support::report_internal_error("no distribution");
    EXPECT_EQ(reported(),
              "TOOL: write error: No space left on device\nTOOL: out of memory\nTOOL: internal error: no "
              "distribution\n");
}

TEST_F(ReportTest, UnsetTheNameIsTheOneTheProgramWasStartedBy) {
    program_support::report_write_error(EBADF);
    EXPECT_EQ(reported(),
              std::string(program_invocation_short_name) + ": write error: Bad file descriptor\n");
    EXPECT_EQ(std::string(program_invocation_short_name).find('/'), std::string::npos);
}

// The stream reports and ends nothing: a program whose output is lost and
// that returns 0 ends with status 0 and says nothing on standard error.
TEST(ConsoleStreamDeathTest, ALostOutputLeavesTheExitStatusToTheProgram) {
    if (testing_support::under_emulator) {
        GTEST_SKIP() << "the child of glibc's fork hangs under qemu-user; the native build runs this";
    }
    EXPECT_EXIT(
        {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0 || dup2(full, STDOUT_FILENO) != STDOUT_FILENO) std::_Exit(3);
            console << "lost" << end_of_line;
            if (!console.failed() || console.error_number() != ENOSPC) std::_Exit(4);
            console << "pending, dropped";
            std::exit(0);  // static destructors run: the stream's last flush among them
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace

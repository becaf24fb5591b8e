#include "kalmir/console/console_stream.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temporary_file.h"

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
        EXPECT_FALSE(out.flushes_each_item());
        out << "a\nb" << end_of_line;        // a line feed in a text, and an end of line
        out << "   \r" << std::int32_t{42};  // a carriage return stays one byte
        out << std::int16_t{-32768} << "|" << std::int32_t{INT32_MIN} << "|";
        out << 98.76f << "|" << 0.5 << "|"
            << "" << end_of_line;
    }
    EXPECT_EQ(file_bytes(), "a\r\nb\r\n   \r42-32768|-2147483648|98.760002|0.5|\r\n");
}

TEST_F(ConsoleStreamTest, AFileReceivesFullBlocksAndEachLineEnd) {
    ConsoleStream out(file_, &FakeWrite::write);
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
            ConsoleStream out(file_, &FakeWrite::write);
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
        ConsoleStream out(null_device, &FakeWrite::write);
        EXPECT_TRUE(out.flushes_each_item());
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
        EXPECT_TRUE(out.flushes_each_item());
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
    ConsoleStream out(file_, &FakeWrite::write);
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
        ConsoleStream out(file_, &FakeWrite::write);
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

}  // namespace

// SPDX-License-Identifier: MIT
// The programs' support: the owner of what they take with malloc, and the
// loud end of a run that meets a value its own code cannot give.
#include "program_support/malloc_owned.h"

#include <unistd.h>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "program_support/program_status.h"
#include "tests/support/temporary_file.h"
#include "vertprob/command_line.h"
#include "vertprob/run.h"

using namespace kalmir;
using kalmir::program_support::MallocOwned;

namespace {

// Counts its constructions and destructions; throws from its constructor
// when asked to.
struct Counted {
    static inline int made = 0;
    static inline int destroyed = 0;
    explicit Counted(bool fail) {
        if (fail) throw std::runtime_error("refused");
        ++made;
    }
    ~Counted() { ++destroyed; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

TEST(MallocOwned, DestroysWhatItMadeOnEveryWayOut) {
    Counted::made = Counted::destroyed = 0;
    {
        MallocOwned<Counted> owned;
        EXPECT_EQ(owned.get(), nullptr);
        ASSERT_TRUE(owned.make(false));
        EXPECT_NE(owned.get(), nullptr);
        ASSERT_TRUE(owned.make(false));  // the first is destroyed before the second is made
        EXPECT_EQ(Counted::destroyed, 1);
    }
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::destroyed, 2);
    // A constructor that throws leaves nothing made (the memory freed, as the
    // sanitized build's leak check sees) and its exception passes on.
    MallocOwned<Counted> refused;
    EXPECT_THROW(static_cast<void>(refused.make(true)), std::runtime_error);
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST(MallocOwned, TakesZeroedValues) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{11}, std::size_t{32767}}) {
        MallocOwned<std::uint16_t> counts;
        ASSERT_TRUE(counts.make_zeroed(count));
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(counts.get()[i], 0) << i << " of " << count;
    }
}

// A distribution past the four the command line gives is a fault of the
// program: it is reported and ends with its own status, never as a run done.
TEST(VertprobRun, AnImpossibleDistributionFailsLoudly) {
    const int file = temporary_file();
    ASSERT_GE(file, 0);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, STDERR_FILENO), STDERR_FILENO);
    program_support::set_program_name("VERTPROB");
    vertprob::Request request;
    request.distribution = static_cast<vertprob::Distribution>(4);
    request.count = 10;
    const int status = vertprob::write_run(request);
    dup2(saved, STDERR_FILENO);
    close(saved);
    program_support::set_program_name(nullptr);
    EXPECT_EQ(status, program_support::internal_error_status);
    EXPECT_NE(status, vertprob::done_status);
    EXPECT_EQ(file_bytes(file), "VERTPROB: internal error: no distribution for the letter read\n");
    close(file);
}

}  // namespace

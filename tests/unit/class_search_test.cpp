// SPDX-License-Identifier: MIT
#include "fitklass/class_search.h"
#include "random/random_generator.h"

#include "tests/unit/class_scan.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

using namespace kalmir;
using namespace kalmir::fitklass;

namespace {

// The upper class bounds, accumulated here with plain single-precision sums.
std::vector<float> accumulated_bounds(std::int16_t classes) {
    const float w = class_width(classes);
    std::vector<float> bounds{w};
    for (int j = 1; j < classes; ++j) bounds.push_back(w + bounds.back());
    return bounds;
}

TEST(ClassSearch, WidthIsTheSinglePrecisionReciprocal) {
    EXPECT_EQ(class_width(100), 0.01f);
    EXPECT_EQ(class_width(11), static_cast<float>(1.0 / 11.0));
}

TEST(ClassSearch, LastBoundDependsOnTheRoundingOfEachSum) {
    struct Case {
        std::int16_t classes;
        float last;
    };
    for (const Case c : {Case{100, 1.0f - 11 * std::ldexp(1.0f, -24)}, Case{12, 1.0f - std::ldexp(1.0f, -23)},
                         Case{13, 1.0f}, Case{16, 1.0f}, Case{128, 1.0f}, Case{256, 1.0f},
                         Case{11, 1.0f + std::ldexp(1.0f, -23)}}) {
        EXPECT_EQ(accumulated_bounds(c.classes).back(), c.last) << c.classes;
    }
}

// Every bound, and its two neighbours, in one scan of each K (the scan of
// each draw alone is checked against it below).
TEST(ClassSearch, ABoundBelongsToTheClassBelowIt) {
    for (const std::int16_t classes :
         std::initializer_list<std::int16_t>{11, 12, 13, 16, 100, 128, 256, 1000, 16383, 16384, 32767}) {
        const std::vector<float> bounds = accumulated_bounds(classes);
        std::vector<float> draws;
        for (const float b : bounds)
            draws.insert(draws.end(), {b, std::nextafter(b, 0.0f), std::nextafter(b, 2.0f)});
        const std::vector<std::int16_t> scanned = classes_of(draws, class_width(classes), classes);
        for (int j = 0; j < classes; ++j) {
            const std::size_t at = 3 * static_cast<std::size_t>(j);
            const int above = j + 1 < classes ? j + 1 : classes - 1;
            ASSERT_EQ(scanned[at], j) << classes;
            ASSERT_EQ(scanned[at + 1], j) << classes;
            ASSERT_EQ(scanned[at + 2], above) << classes << " class " << j;
        }
    }
}

TEST(ClassSearch, DrawsAtTheEndsOfTheUnitInterval) {
    for (const std::int16_t classes : std::initializer_list<std::int16_t>{11, 100, 12, 13, 32767}) {
        EXPECT_EQ(class_of(0.0f, class_width(classes), classes), 0);
        // 1.0 lies above the last bound for 100 and 12 classes, and is counted
        // in the last class all the same.
        EXPECT_EQ(class_of(1.0f, class_width(classes), classes), classes - 1) << classes;
    }
}

// Every exact bound of K classes and its two neighbours, the ends of the
// unit interval and a run of real unit draws.
std::vector<float> probing_draws(std::int16_t classes) {
    std::vector<float> draws = {0.0f, std::ldexp(1.0f, -31),     0.5f, std::nextafter(1.0f, 0.0f),
                                1.0f, std::nextafter(1.0f, 2.0f)};
    for (const float b : accumulated_bounds(classes)) {
        draws.insert(draws.end(), {std::nextafter(b, 0.0f), b, std::nextafter(b, 2.0f)});
    }
    UniformGenerator source;
    RandomGenerator::shared_seed = static_cast<std::uint32_t>(classes);
    for (int i = 0; i < 2000; ++i) draws.push_back(static_cast<float>(source.unit_draw()));
    return draws;
}

// The one scan of many draws the search is checked against gives each draw
// the class of its own scan.
TEST(ClassSearch, TheScanOfManyDrawsGivesEachTheClassOfItsOwnScan) {
    for (const std::int16_t classes : std::initializer_list<std::int16_t>{11, 12, 100, 1000}) {
        const float width = class_width(classes);
        const std::vector<float> draws = probing_draws(classes);
        const std::vector<std::int16_t> scanned = classes_of(draws, width, classes);
        for (std::size_t i = 0; i < draws.size(); ++i) {
            ASSERT_EQ(scanned[i], class_of(draws[i], width, classes))
                << classes << " classes, u = " << draws[i];
        }
    }
}

// The search must give each probing draw the scan's class.
void expect_search_matches_scan(std::int16_t classes) {
    const float width = class_width(classes);
    const ClassBounds search(width, classes);
    const std::vector<float> draws = probing_draws(classes);
    const std::vector<std::int16_t> scanned = classes_of(draws, width, classes);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        ASSERT_EQ(search.class_of(draws[i]), scanned[i]) << classes << " classes, u = " << draws[i];
    }
}

TEST(ClassSearch, TheSearchFindsTheClassOfTheScanForSmallK) {
    for (int classes = 11; classes <= 300; ++classes) {
        expect_search_matches_scan(static_cast<std::int16_t>(classes));
    }
}

TEST(ClassSearch, TheSearchFindsTheClassOfTheScanForLargeK) {
    for (const std::int16_t classes :
         std::initializer_list<std::int16_t>{1000, 4096, 16383, 16384, 32766, 32767}) {
        expect_search_matches_scan(classes);
    }
}

// The search counts the bounds below a draw from each binade's progression,
// so it is monotone in u; it is then the scan's step function on all of
// [0, 1] if it gives each bound b(j) and the float just below it class j, the
// float just above it class j + 1 (the last class for the last bound), and
// the binades' ends, 2^e and the float below, the scan's class. The bounds
// are those of the serial chain, accumulated one by one.
void expect_every_bound_found(std::int16_t classes) {
    const float width = class_width(classes);
    const ClassBounds search(width, classes);
    const std::vector<float> bounds = accumulated_bounds(classes);
    for (std::size_t j = 0; j < bounds.size(); ++j) {
        const auto below = static_cast<int>(j);
        const int above = below + 1 < classes ? below + 1 : classes - 1;
        ASSERT_EQ(search.class_of(std::nextafter(bounds[j], 0.0f)), below)
            << classes << " classes, j = " << j;
        ASSERT_EQ(search.class_of(bounds[j]), below) << classes << " classes, j = " << j;
        ASSERT_EQ(search.class_of(std::nextafter(bounds[j], 2.0f)), above)
            << classes << " classes, j = " << j;
    }
    ASSERT_EQ(search.class_of(0.0f), 0) << classes;
    for (int e = -31; e <= 0; ++e) {
        const float start = std::ldexp(1.0f, e);
        for (const float u : {start, std::nextafter(start, 0.0f)}) {
            ASSERT_EQ(search.class_of(u), class_of(u, width, classes)) << classes << " classes, u = " << u;
        }
    }
}

// Each kind of binade: K = 1 (the one bound 1.0), 2 and 3 (one bound a
// binade); 12 and 16 with no tie; 7, 13 and 100 with a tie whose first step
// in the binade is the progression's; 11, 22, 41 and 16064 with a tie whose
// first step is the other one (the one case the progression starts at the
// second bound for); binades with one, two and thousands of bounds up to
// 32767.
TEST(ClassSearch, EveryBoundOfRepresentativeKIsFound) {
    for (const std::int16_t classes : std::initializer_list<std::int16_t>{
             1, 2, 3, 7, 11, 12, 13, 16, 22, 41, 100, 1000, 16064, 16383, 16384, 32766, 32767}) {
        expect_every_bound_found(classes);
    }
}

// Every K from 1 to 32767: about 5 * 10^8 bounds, 24 processor-seconds on
// x86-64; so only with KALMIR_EXHAUSTIVE=1 in the environment.
TEST(ClassSearchExhaustive, EveryBoundOfEveryK) {
    const char* opt_in = std::getenv("KALMIR_EXHAUSTIVE");
    if (opt_in == nullptr || std::string_view(opt_in) != "1") GTEST_SKIP() << "set KALMIR_EXHAUSTIVE=1";
    for (int classes = 1; classes <= 32767; ++classes)
        expect_every_bound_found(static_cast<std::int16_t>(classes));
}

}  // namespace

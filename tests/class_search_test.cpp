#include "kalmir/fitklass/class_search.h"
#include "kalmir/random/random_generator.h"

#include "class_scan.h"

#include <cmath>
#include <cstdint>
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

TEST(ClassSearch, ABoundBelongsToTheClassBelowIt) {
    for (const std::int16_t classes :
         std::initializer_list<std::int16_t>{11, 12, 13, 16, 100, 128, 256, 1000, 16383, 16384, 32767}) {
        const std::vector<float> bounds = accumulated_bounds(classes);
        const int step = classes > 1000 ? 97 : 1;  // the scan costs K steps a draw
        for (int j = 0; j < classes; j += (j + step < classes - 3 ? step : 1)) {
            const float b = bounds[static_cast<std::size_t>(j)];
            const int above = j + 1 < classes ? j + 1 : classes - 1;
            ASSERT_EQ(class_of(b, class_width(classes), classes), j) << classes;
            ASSERT_EQ(class_of(std::nextafter(b, 0.0f), class_width(classes), classes), j) << classes;
            ASSERT_EQ(class_of(std::nextafter(b, 2.0f), class_width(classes), classes), above)
                << classes << " class " << j;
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

// Every exact bound of the chosen classes, its two neighbours, the ends of
// the unit interval and a run of real unit draws: the search must give the
// scan's class for each.
void expect_search_matches_scan(std::int16_t classes, int bound_step) {
    const float width = class_width(classes);
    const ClassBounds search(width, classes);
    ASSERT_TRUE(search.ready());
    std::vector<float> draws = {0.0f, std::ldexp(1.0f, -31),     0.5f, std::nextafter(1.0f, 0.0f),
                                1.0f, std::nextafter(1.0f, 2.0f)};
    const std::vector<float> bounds = accumulated_bounds(classes);
    for (std::size_t j = 0; j < bounds.size(); ++j) {
        // The last classes, where the bounds meet 1, are all checked.
        if (j % static_cast<std::size_t>(bound_step) != 0 && j + 64 < bounds.size()) continue;
        draws.insert(draws.end(),
                     {std::nextafter(bounds[j], 0.0f), bounds[j], std::nextafter(bounds[j], 2.0f)});
    }
    UniformGenerator source;
    RandomGenerator::shared_seed = static_cast<std::uint32_t>(classes);
    for (int i = 0; i < 2000; ++i) draws.push_back(static_cast<float>(source.unit_draw()));

    for (const float u : draws) {
        ASSERT_EQ(search.class_of(u), class_of(u, width, classes)) << classes << " classes, u = " << u;
    }
}

// In two tests, the small class counts and the large ones, so that they run
// side by side (under an emulator each takes a minute).
TEST(ClassSearch, TheBucketSearchFindsTheClassOfTheScanForSmallK) {
    for (int classes = 11; classes <= 300; ++classes) {
        expect_search_matches_scan(static_cast<std::int16_t>(classes), 1);
    }
}

TEST(ClassSearch, TheBucketSearchFindsTheClassOfTheScanForLargeK) {
    for (const std::int16_t classes :
         std::initializer_list<std::int16_t>{1000, 4096, 16383, 16384, 32766, 32767}) {
        expect_search_matches_scan(classes, 61);  // the scan costs K steps a draw
    }
}

}  // namespace

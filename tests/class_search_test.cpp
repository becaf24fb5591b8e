#include "fitklass/class_search.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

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
    for (const Case c : {Case{100, 1.0f - 11 * std::ldexp(1.0f, -24)},
                         Case{12, 1.0f - std::ldexp(1.0f, -23)}, Case{13, 1.0f}, Case{16, 1.0f},
                         Case{128, 1.0f}, Case{256, 1.0f}, Case{11, 1.0f + std::ldexp(1.0f, -23)}}) {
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

}  // namespace

#include "fitklass/class_search.h"

float class_width(std::int16_t classes) {
    return static_cast<float>(1.0L / static_cast<long double>(classes));
}

std::int16_t class_of(float u, float width, std::int16_t classes) {
    std::int16_t c = 0;
    float bound = width;
    const auto last = static_cast<std::int16_t>(classes - 1);
    while (u > bound && c < last) {
        bound = static_cast<float>(static_cast<long double>(width) + static_cast<long double>(bound));
        ++c;
    }
    return c;
}

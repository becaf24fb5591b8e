#include "kalmir/fitklass/chi_square.h"

#include "kalmir/random/precision.h"

namespace kalmir::fitklass {

float chi_square_statistic(std::span<const std::uint16_t> counts, std::int32_t expected) {
    float sum = 0.0f;
    for (const std::uint16_t count : counts) {
        const std::int64_t d = std::int64_t{count} - expected;  // (35000 - 0)^2 needs more than 32 bits
        sum = add_to_single(sum, widen(d * d));
    }
    return to_single(widen(sum) / widen(expected));
}

}  // namespace kalmir::fitklass

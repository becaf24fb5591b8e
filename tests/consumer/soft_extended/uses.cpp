// SPDX-License-Identifier: MIT
// What a caller writes with an extended value as with a long double:
// conversions to double and float, arithmetic and comparisons with double,
// float and integers, compound assignments to them, a condition. Built once
// for the hardware format and once with KALMIR_SOFT_EXTENDED (on x86-64,
// against the two installs): the two print the same bytes, every result as
// its exact hexadecimal text.
#include <cstdint>
#include <cstdio>

#include <kalmir/random/distribution_generators.h>
#include <kalmir/random/lehmer_engine.h>

int main() {
    kalmir::LehmerEngine engine(42);
    kalmir::ExponentialGenerator exponential(10.0f);
    kalmir::NormalGenerator normal(0.0f, 1.0f);
    double total = 0.25;
    float small = 0.5f;
    std::int64_t count = 7;
    for (int i = 0; i < 200; ++i) {
        const kalmir::extended x = exponential.next(engine);
        const kalmir::extended y = normal.next(engine);
        const double d = x;
        const float f = y;
        const double sum = x + 2.5;
        const double quotient = 1.0 / x - y;
        const float product = y * 3.0f;
        const kalmir::extended mixed = x * 2 + y / 7u - 1.5f + (10 - x) * std::int64_t{-3};
        const double rounded_once = mixed;
        total += x;
        total *= 0.5;
        small -= y;
        count += x;
        const bool flags[] = {x<10.0, y == 0.0, 3> x, x != y, 2.5f <= y, x >= i, static_cast<bool>(y)};
        unsigned bits = 0;
        for (const bool flag : flags) bits = bits * 2u + (flag ? 1u : 0u);
        const auto truncated = static_cast<long long>(x * 1000);
        std::printf("%a %a %a %a %a %a %a %a %lld %u %lld\n", d, static_cast<double>(f), sum, quotient,
                    static_cast<double>(product), rounded_once, total, static_cast<double>(small),
                    static_cast<long long>(count), bits, truncated);
    }
    return 0;
}

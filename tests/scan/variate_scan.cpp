// SPDX-License-Identifier: MIT
// One part of the exhaustive variate scan: for every state in [first, last]
// (within 1 to 2^31 - 2) the variate that each generator draws from it, its
// extended bits folded into one hash per chunk of 2^24 states. Printed as
// "<chunk> <hash>" lines; variate-scan runs the parts side by side (the
// generators share one state per process, so the parts are processes) and
// compares the hashes of builds.
//
// The generators: exponential of mean 10 (one draw), Erlang of order 2 and
// mean 10 (two draws), and normal (0, 1), whose first attempt's w is hashed
// when the attempt is accepted and a marker when it is not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "random/distribution_generators.h"
#include "random/random_generator.h"

using namespace kalmir;

namespace {

using Extended = decltype(std::declval<RandomGenerator&>().next());

constexpr std::uint32_t chunk_bits = 24;

struct Hash {
    std::uint64_t value = 0xCBF29CE484222325u;  // FNV-1a
    void add(std::uint64_t word, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) {
            value = (value ^ ((word >> (8 * byte)) & 0xFFu)) * 0x100000001B3u;
        }
    }
    template <class Real>  // Extended; a template, so that the branch not taken is discarded
    void add_real(Real x) {
        std::uint64_t significand = 0;
        std::uint16_t sign_exponent = 0;
        if constexpr (std::is_same_v<Real, long double>) {
            std::memcpy(&significand, &x, 8);
            std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
        } else {
            significand = x.significand();
            sign_exponent = x.sign_exponent();
        }
        add(significand, 8);
        add(sign_exponent, 2);
    }
};

std::uint32_t state_after(std::uint32_t state, int draws) {
    for (int i = 0; i < draws; ++i) {
        state = static_cast<std::uint32_t>(std::uint64_t{state} * lehmer_multiplier % lehmer_modulus);
    }
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: variate_scan FIRST LAST (states within 1 to 2147483646)\n");
        return 2;
    }
    const auto first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto last = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (first < 1 || last > lehmer_modulus - 1 || first > last) {
        (void)std::fprintf(stderr, "variate_scan: the states must lie within 1 to 2147483646\n");
        return 2;
    }
    ExponentialGenerator exponential(10.0f);
    ErlangGenerator erlang(10.0f, 2);
    NormalGenerator normal(0.0f, 1.0f);
    Hash hash;
    for (std::uint32_t state = first;; ++state) {
        RandomGenerator::shared_seed = state;
        hash.add_real(exponential.next());
        RandomGenerator::shared_seed = state;
        hash.add_real(erlang.next());
        RandomGenerator::shared_seed = state;
        const Extended w = normal.next();  // 1 * w + 0 is w
        if (RandomGenerator::shared_seed == state_after(state, 2)) {
            hash.add_real(w);
        } else {
            hash.add(0xFFFFFFFFu, 4);
        }
        if (state == last || ((state + 1) & ((1u << chunk_bits) - 1)) == 0) {
            std::printf("%u %016llx\n", state >> chunk_bits, static_cast<unsigned long long>(hash.value));
            hash = Hash{};
        }
        if (state == last) break;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

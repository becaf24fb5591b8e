// SPDX-License-Identifier: MIT
// What FITKLASS writes, byte for byte, and the statistic a run from
// shared_seed = 1 must reach, for the end-to-end tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "random/precision.h"

namespace fitklass_texts {

inline const std::string usage =
    "\r\n"
    "Syntax: FITKLASS {Anzahl ZZ (mind.100)} [Klassenanzahl(=100)]\r\n"
    "Anzahl ZZ mu\xE1 Vielfaches von Klassenanzahl sein und mindestens 10mal gr\x94\xE1"
    "er.\r\n";
inline const std::string range_message = "Anzahl ZZ in [100,35000]";

// The whole output of a completed run, from its parts.
inline std::string completed_run(int classes, int count, const std::string& lower, const std::string& upper,
                                 const std::string& result) {
    std::string text =
        "\r\n"
        "CHIQUADRAT-TEST DES ZZ-GENERATORS \r\n"
        "Multiplikativer Kongruenzgenerator nach Reredorad\r\n"
        "mit m= (2 hoch 31 -1) und a= 7 hoch 5\r\n"
        "Klassen: " +
        std::to_string(classes) + "  Anzahl ZZ: " + std::to_string(count) + "\r\n" +
        "Irrtumswkt: 10%\r\n"
        "Intervall:[" +
        lower + "," + upper + "].\r\n";
    for (int i = 0; i < count; ++i) text += "     \r" + std::to_string(100 * (i + 1) / count) + "%";
    return text + "\r\nResultat: " + result + "\r\n";
}

// The documented runs from the clock at 1, whose first draw uses
// shared_seed = 1: 100 draws in 100 classes, 1000 draws in 100 classes (the
// default) and 1000 draws in 11 classes.
inline std::string hundred_draws() {
    return completed_run(100, 100, "80", "120", "108");
}
inline std::string thousand_draws() {
    return completed_run(100, 1000, "80", "120", "111.400002");
}
inline std::string thousand_in_eleven() {
    return completed_run(11, 1000, "4.36675", "17.633249", "20.111111");
}

// The statistic of a run from shared_seed = 1, worked out here from the
// standard minimal generator and single-precision class bounds, as real text.
inline std::string expected_statistic(int count, int classes) {
    using kalmir::add_to_single;
    using kalmir::to_single;
    using kalmir::widen;
    const float w = to_single(widen(1) / widen(std::int32_t{classes}));
    std::vector<float> bounds{w};
    while (static_cast<int>(bounds.size()) < classes)
        bounds.push_back(add_to_single(bounds.back(), widen(w)));
    std::vector<std::int32_t> counters(static_cast<std::size_t>(classes), 0);
    std::minstd_rand0 source(1);
    for (int i = 0; i < count; ++i) {
        const float u =
            to_single(widen(std::ldexp(static_cast<double>(source()), -31)));  // exact as a double
        // The first class whose bound the draw does not exceed, the last one
        // for a draw above them all: each bound adds w > 0 to the one before
        // and rounds, so they never decrease and a binary search finds it
        // (a scan took seconds for 35000 draws of 32767 classes under an
        // emulator).
        const auto c = std::lower_bound(bounds.begin(), bounds.end() - 1, u) - bounds.begin();
        ++counters[static_cast<std::size_t>(c)];
    }
    const std::int32_t e = count / classes;
    float sum = 0.0f;
    for (const std::int32_t n : counters) {
        sum = add_to_single(sum, widen((n - e) * (n - e)));
    }
    const float x = to_single(widen(sum) / widen(e));
    return std::string(kalmir::real_text(widen(x)).view());
}

inline std::string result_line(const std::string& out) {
    const std::size_t at = out.rfind("Resultat: ");
    return at == std::string::npos ? "" : out.substr(at);
}

}  // namespace fitklass_texts

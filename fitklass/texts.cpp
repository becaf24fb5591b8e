// SPDX-License-Identifier: MIT
#include "fitklass/texts.h"

#include <cmath>

#include "console/console_stream.h"
#include "random/precision.h"

namespace kalmir::fitklass {

void write_usage() {
    console << end_of_line;
    console << "Syntax: FITKLASS {Anzahl ZZ (mind.100)} [Klassenanzahl(=100)]" << end_of_line;
    // "muß" and "größer" in code page 437.
    console << "Anzahl ZZ mu\xE1 Vielfaches von Klassenanzahl sein und "
            << "mindestens 10mal gr\x94\xE1"
               "er."
            << end_of_line;
}

void write_refusal(Refusal refusal, const Request& request) {
    switch (refusal) {
    case Refusal::count_out_of_range: console << "Anzahl ZZ in [100,35000]"; return;
    case Refusal::too_many_classes: console << "Klassenanzahl in [11," << request.count << "]"; return;
    case Refusal::none: return;
    }
}

void write_header(const Request& request) {
    const std::int16_t classes = request.classes;
    const float root = to_single(widen(std::sqrt(static_cast<double>(classes))));
    console << end_of_line;
    console << "CHIQUADRAT-TEST DES ZZ-GENERATORS " << end_of_line;
    console << "Multiplikativer Kongruenzgenerator nach Reredorad" << end_of_line;
    console << "mit m= (2 hoch 31 -1) und a= 7 hoch 5" << end_of_line;
    console << "Klassen: " << classes << "  Anzahl ZZ: " << request.count << end_of_line;

    // K -/+ 2 s is exact in extended precision and rounded once.
    const float lower = to_single(widen(classes) - widen(2.0) * widen(root));
    const float upper = to_single(widen(classes) + widen(2.0) * widen(root));
    console << "Irrtumswkt: 10%" << end_of_line;
    console << "Intervall:[" << lower << "," << upper << "]." << end_of_line;
}

void write_progress_texts(std::int32_t count) {
    for (std::int32_t drawn = 1; drawn <= count; ++drawn) {
        const std::int32_t percent = (100 * drawn) / count;
        console << "     \r" << percent << "%";
    }
}

void write_result(float statistic) {
    console << end_of_line;
    console << "Resultat: " << statistic << end_of_line;
}

}  // namespace kalmir::fitklass

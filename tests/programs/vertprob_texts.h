// SPDX-License-Identifier: MIT
// What VERTPROB writes, byte for byte: the banner, the usage text, the
// messages and the pieces of a run, for the end-to-end tests.
#pragma once

#include <string>

#include "console/number_text.h"
#include "random/precision.h"

namespace vertprob_texts {

inline const std::string banner = "\r\nZZ-Generatoren des Simulationssystems von KALMIR.\r\n";
inline const std::string usage =
    "\r\n"
    "Um die Default-Parameter zu \x84ndern, folgende Syntax benutzen:\r\n"
    "VERTPROB [Anzahl ZZ] [Generator] [Parameter1] [Parameter2]\r\n"
    "\r\n"
    "Generator:\t e Exponentialverteilung (Erwartungswert)\r\n"
    "\t\t n Normalverteilung (Erwartungswert,Standardabw)\r\n"
    "\t\t g Gleichverteilung (Untere Grenze,Obere Grenze)\r\n"
    "\t\t l Erlangverteilung (Erwartungswert,Ordnung)";
inline const std::string bad_arguments = "Bad Arguments.\r\n";
inline const std::string bad_1st = " Bad 1st Argument.\r\n";
inline const std::string bad_2nd = " Bad 2nd Argument.\r\n";

// The third line of the output: the header with the theoretical variance.
inline std::string header_line(const std::string& out) {
    const std::size_t start = banner.size();
    const std::size_t end = out.find("\r\n", start);
    return end == std::string::npos ? "" : out.substr(start, end - start);
}

// The running count of a run of count draws.
inline std::string progress(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "   \r" + std::to_string(i);
    return text;
}

inline std::string real(float value) {
    return std::string(kalmir::real_text(kalmir::widen(value)).view());
}

}  // namespace vertprob_texts

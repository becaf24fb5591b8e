// SPDX-License-Identifier: MIT
#include "vertprob/texts.h"

#include "console/console_stream.h"
#include "vertprob/theoretical_moments.h"

namespace kalmir::vertprob {

namespace {

void write_usage() {
    console << end_of_line;
    console << "Um die Default-Parameter zu \x84ndern, folgende Syntax benutzen:" << end_of_line;  // "ändern"
    console << "VERTPROB [Anzahl ZZ] [Generator] [Parameter1] [Parameter2]" << end_of_line;
    console << end_of_line;
    console << "Generator:\t e Exponentialverteilung (Erwartungswert)" << end_of_line;
    console << "\t\t n Normalverteilung (Erwartungswert,Standardabw)" << end_of_line;
    console << "\t\t g Gleichverteilung (Untere Grenze,Obere Grenze)" << end_of_line;
    console << "\t\t l Erlangverteilung (Erwartungswert,Ordnung)";
}

}  // namespace

void write_banner() {
    console << end_of_line;
    console << "ZZ-Generatoren des Simulationssystems von KALMIR." << end_of_line;
}

void write_refusal(Refusal refusal) {
    switch (refusal) {
    case Refusal::no_arguments: write_usage(); return;
    case Refusal::too_many_arguments: console << "Bad Arguments.\n"; return;
    case Refusal::bad_letter: console << " Bad 2nd Argument.\n"; return;
    case Refusal::bad_count: console << " Bad 1st Argument.\n"; return;
    case Refusal::none: return;
    }
}

void write_header(const Request& request) {
    const std::int16_t p1 = request.parameter1;
    const std::int16_t p2 = request.parameter2;
    switch (request.distribution) {
    case Distribution::exponential:
        console << "EXPONENTIALVERTEILT(" << p1 << ")";
        console << "\t (theoret. Streuung: " << exponential_variance(p1) << " )" << end_of_line;
        break;
    case Distribution::normal:
        console << "NORMALVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << normal_variance(p2) << " )" << end_of_line;
        break;
    case Distribution::erlang:
        console << "ERLANGVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << erlang_variance(p1, p2) << " )" << end_of_line;
        break;
    case Distribution::uniform:
        console << "GLEICHVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << uniform_variance(p1, p2) << " )" << end_of_line;
        break;
    }
    console << "Anzahl ZZ: " << request.count << end_of_line;
}

void write_results(float mean, float variance) {
    console << end_of_line;
    console << "Mittelwert:" << mean << end_of_line;
    console << "Empirische Streuung: " << variance << end_of_line;
}

}  // namespace kalmir::vertprob

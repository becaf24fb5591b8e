// SPDX-License-Identifier: MIT
// VERTPROB's texts on standard output, in the order a run writes them.
#pragma once

#include "vertprob/command_line.h"

namespace kalmir::vertprob {

// The banner every run starts with.
void write_banner();

// The usage text or the message of a refused command line.
void write_refusal(Refusal refusal);

// The header of a sample: the distribution with its theoretical variance, and
// the count.
void write_header(const Request& request);

// The results after the progress text: the sample mean and the empirical
// variance.
void write_results(float mean, float variance);

}  // namespace kalmir::vertprob

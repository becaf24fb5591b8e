// SPDX-License-Identifier: MIT
// FITKLASS's texts on standard output, in the order a run writes them.
#pragma once

#include <cstdint>

#include "fitklass/command_line.h"

namespace kalmir::fitklass {

// The usage text of a run without arguments.
void write_usage();

// The message of a refused command line.
void write_refusal(Refusal refusal, const Request& request);

// The header: the banner, the class and draw counts and the acceptance
// interval K - 2 sqrt K to K + 2 sqrt K.
void write_header(const Request& request);

// The progress percentage after each of count draws.
void write_progress_texts(std::int32_t count);

// The statistic after the progress text.
void write_result(float statistic);

}  // namespace kalmir::fitklass

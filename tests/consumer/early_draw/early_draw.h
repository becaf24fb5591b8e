// SPDX-License-Identifier: MIT
// What a consumer's namespace-scope object saw when it drew in its
// constructor, during the program's dynamic initialisation.
#pragma once

#include <cstdint>

struct EarlyDraw {
    EarlyDraw();
    std::uint32_t state_seen;  // shared_seed before the draw
    double variate;            // an exponential variate of mean 10
};

extern const EarlyDraw early_draw;

// SPDX-License-Identifier: MIT
#include "early_draw.h"

#include <kalmir/random/distribution_generators.h>

EarlyDraw::EarlyDraw()
    : state_seen(kalmir::RandomGenerator::shared_seed),
      variate(kalmir::to_double(kalmir::ExponentialGenerator(10.0f).next())) {}

const EarlyDraw early_draw;

// VERTPROB's run, in two steps: reading the command line up to the point
// where drawing starts, and drawing.
#pragma once

#include <cstdint>

#include "kalmir/random/random_generator.h"

namespace kalmir::vertprob {

inline constexpr int vertprob_done = 0;
inline constexpr int vertprob_refused = 255;  // usage text, argument errors, out of memory

// A run ready to draw: its generator and its header written.
struct Sample {
    RandomGenerator* generator = nullptr;  // owned by the run; never destroyed
    float centre = 0.0f;                   // the theoretical mean
    std::int32_t count = 0;
};

// The command line read, and what it led to: a sample to draw, or the status
// the program ends with after its usage text or message.
struct PreparedSample {
    bool ready = false;
    int status = vertprob_refused;
    Sample sample;
};

// Writes the banner, then either the usage text or an argument message, or
// the header lines of the chosen distribution with its generator made.
PreparedSample prepare_sample(int argc, char** argv);

// Draws the sample with its progress text, then writes the mean and the
// empirical variance; returns the exit status.
int draw_sample(const Sample& sample);

}  // namespace kalmir::vertprob

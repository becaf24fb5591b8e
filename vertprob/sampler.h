// VERTPROB's run, in two steps: reading the command line up to the point
// where drawing starts, and drawing.
#pragma once

#include <cstdint>

#include "kalmir/console/console_stream.h"
#include "kalmir/random/random_generator.h"

namespace kalmir::vertprob {

// VERTPROB's exit statuses; a run whose output was lost ends with status 2
// instead (main.cpp).
inline constexpr int vertprob_done = 0;
inline constexpr int vertprob_refused = 255;        // usage text, argument errors
inline constexpr int vertprob_out_of_memory = 255;  // no memory for the generator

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

// The theoretical variances the header shows, from the parameters as read,
// each at the width it is written with:
// p1 squared, exact (at most 2^30).
std::int32_t exponential_variance(std::int16_t mean);
// p2 squared, exact.
std::int32_t normal_variance(std::int16_t deviation);
// (p1 / k)^2 * k for the order k the generator draws with (1 for an order of
// 0 or less): quotient and products in extended precision, rounded once to
// single.
float erlang_variance(std::int16_t mean, std::int16_t order);
// (p2 - p1)^2 / 12: the square exact, the quotient in extended precision,
// rounded once to double.
double uniform_variance(std::int16_t bound1, std::int16_t bound2);
// The uniform distribution's centre, (p1 + p2) / 2 rounded to single.
float uniform_centre(std::int16_t bound1, std::int16_t bound2);

// Writes the banner, then either the usage text or an argument message, or
// the header lines of the chosen distribution with its generator made.
PreparedSample prepare_sample(int argc, char** argv);

// Draws the sample with its progress text, then writes the mean and the
// empirical variance; returns the exit status.
int draw_sample(const Sample& sample);

// The pieces of draw_sample. The progress text is the running count alone,
// whatever the values drawn, so the draws and the text need not wait on each
// other.

// The sums of a sample, in draw order, each step rounded to single precision:
// of the values, and of the squares of their deviations from the centre.
struct SampleSums {
    float sum = 0.0f;
    float square_sum = 0.0f;
};

// Draws count values (none for a count below 1) and sums them; the values are
// those of successive next() calls.
SampleSums sum_sample(RandomGenerator& generator, std::int32_t count, float centre);

// "   \r" and the running count for each of count draws.
void write_progress_texts(ConsoleStream& stream, std::int32_t count);

// sum_sample beside write_progress_texts: for a long sample the draws run in a
// thread of their own while this one writes, so that a run takes about as
// long as the longer of the two; the stream is used by this thread only, and
// the shared seed by the other until it ends.
SampleSums draw_with_progress(const Sample& sample);

}  // namespace kalmir::vertprob

/* SPDX-License-Identifier: MIT */
/* The C interface of kalmir: the engines, the shared state, the generators
 * and the console's number texts, for C, for Fortran through iso_c_binding
 * and for any language that calls C. Each function is a thin layer over the
 * C++ library and gives its values bit for bit. Installed as <kalmir.h>;
 * valid C11 and C++, and nothing in it but C.
 *
 *   kalmir_engine engine;
 *   kalmir_normal normal;
 *   double x;
 *   kalmir_engine_seed(&engine, 42);               (std::minstd_rand0(42))
 *   kalmir_normal_set(&normal, 10.0f, 2.0f);
 *   if (kalmir_normal_draw_double(&normal, &engine, &x) != KALMIR_OK) ...
 *
 * Every function that can fail returns a kalmir_status and writes its
 * results through pointers; on a status other than KALMIR_OK it has changed
 * nothing (no engine, replication, shared state or buffer), except that a
 * fill that fails may have written some of its array. No C++ exception
 * leaves a function and none aborts.
 *
 * Precision: every variate is computed in the x87's 80-bit extended format,
 * as in C++, and rounded once, to nearest, to the float or double the
 * function returns (never through double to float). The _extended draws
 * give the extended value itself as its two x87 fields, since C's long
 * double is not that format on most targets and is not used here.
 *
 * Threads: as in C++. Engines and replications are plain values: used one
 * per thread, they are free of races. The shared state is one unsynchronised
 * variable, shared with the C++ library's RandomGenerator::shared_seed: two
 * threads that use it race. */
#ifndef KALMIR_H
#define KALMIR_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define KALMIR_API __attribute__((visibility("default")))
#else
#define KALMIR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* --- Statuses */

typedef enum kalmir_status {
    KALMIR_OK = 0,
    KALMIR_INVALID_ARGUMENT = 1, /* a null pointer, a length, a parameter or a state out of range */
    KALMIR_PAST_PERIOD = 2,      /* a replication that would run past the period of 2^31 - 2 draws */
    KALMIR_PAST_LENGTH = 3,      /* a draw past a checked replication's length */
    KALMIR_OUT_OF_MEMORY = 4     /* the library could not allocate what it needed */
} kalmir_status;

/* The status as a short English text ("ok", "invalid argument", ...); a
 * value that is no status gives "unknown status". Never null. */
KALMIR_API const char* kalmir_status_text(kalmir_status status);

/* The library's version, as its C++ header kalmir/version.h gives it ("4.0.0"). */
KALMIR_API const char* kalmir_version(void);

/* The sizes of the buffers the texts need, their terminating null included:
 * an engine's state (ten digits at most) and a number's text (integer or
 * real). */
enum kalmir_text_size { KALMIR_ENGINE_TEXT_SIZE = 11, KALMIR_NUMBER_TEXT_SIZE = 33 };

/* An extended value as the x87 stores it: the sign and the 15-bit exponent,
 * and the 64-bit significand with its explicit integer bit (10 is 0x4002 and
 * 0xA000000000000000). */
typedef struct kalmir_extended {
    uint64_t significand;
    uint16_t sign_exponent;
} kalmir_extended;

/* --- Engines: a Lehmer state of the caller's own (modulus 2^31 - 1,
 * multiplier 7^5), the values of std::minstd_rand0 seeded alike. A valid
 * state is 1 to 2^31 - 2; a function given an engine with another state
 * returns KALMIR_INVALID_ARGUMENT. */

typedef struct kalmir_engine {
    uint32_t state;
} kalmir_engine;

/* Seeds by std::minstd_rand0's rule: the state is seed modulo 2^31 - 1, or 1
 * where that is 0. */
KALMIR_API kalmir_status kalmir_engine_seed(kalmir_engine* engine, uint64_t seed);
/* One step; *value is the new state, 1 to 2^31 - 2. */
KALMIR_API kalmir_status kalmir_engine_draw(kalmir_engine* engine, uint32_t* value);
/* One step; *value is the unit draw, the new state times 2^-31 (exact). */
KALMIR_API kalmir_status kalmir_engine_unit_draw(kalmir_engine* engine, double* value);
/* As many steps as count, in O(log count) multiplications. */
KALMIR_API kalmir_status kalmir_engine_discard(kalmir_engine* engine, uint64_t count);
/* How many draws lead from *from to *to: the d from 0 to 2^31 - 3 with
 * from discarded d times equal to to. */
KALMIR_API kalmir_status kalmir_engine_distance(const kalmir_engine* to, const kalmir_engine* from,
                                                uint64_t* distance);
/* The text form of std::minstd_rand0, the state in decimal, null-terminated
 * in buffer (size bytes; KALMIR_ENGINE_TEXT_SIZE always suffice); *length,
 * where length is not null, the characters before the null. */
KALMIR_API kalmir_status kalmir_engine_text(const kalmir_engine* engine, char* buffer, size_t size,
                                            size_t* length);
/* The engine of a text in that form: optional white space, the decimal
 * digits of a state from 1 to 2^31 - 2, optional white space. */
KALMIR_API kalmir_status kalmir_engine_read_text(kalmir_engine* engine, const char* text);

/* Replication index of a run of replications of length draws each: the
 * engine of seed advanced by index * length draws. KALMIR_INVALID_ARGUMENT
 * for a length of 0, KALMIR_PAST_PERIOD where (index + 1) * length exceeds
 * the period of 2^31 - 2 draws. */
KALMIR_API kalmir_status kalmir_replication_engine(kalmir_engine* engine, uint64_t seed, uint64_t index,
                                                   uint64_t length);

/* A replication that keeps to its length: its engine, index and length, and
 * the draws made. A draw or variate that would take draw length + 1 returns
 * KALMIR_PAST_LENGTH, the replication unchanged. */
typedef struct kalmir_replication {
    kalmir_engine engine;
    uint64_t index;
    uint64_t length;
    uint64_t used;
} kalmir_replication;

/* Statuses as kalmir_replication_engine. */
KALMIR_API kalmir_status kalmir_replication_start(kalmir_replication* replication, uint64_t seed,
                                                  uint64_t index, uint64_t length);
KALMIR_API kalmir_status kalmir_replication_draw(kalmir_replication* replication, uint32_t* value);

/* --- The Philox source: a Philox4x64-10 engine of the caller's own (C++'s
 * kalmir::PhiloxEngine), the values of numpy's Philox(key=..., counter=...)
 * random_raw for the same key and counter. The key and the counter are
 * their 64-bit words, low word first; position is the values of the
 * counter's block drawn, 1 to 4 (4 after seeding: the next draw takes the
 * next counter's block). A function given an engine of another position
 * returns KALMIR_INVALID_ARGUMENT. A draw computes its counter's block, so
 * that the struct holds only the state: for many values, kalmir_philox_fill
 * computes each block once. */

typedef struct kalmir_philox {
    uint64_t key[2];
    uint64_t counter[4];
    uint32_t position;
} kalmir_philox;

/* The size of the buffer kalmir_philox_text needs, its null included: six
 * words of 20 digits at most and the position's one, six spaces between. */
enum kalmir_philox_text_size { KALMIR_PHILOX_TEXT_SIZE = 128 };

/* Key {seed, 0}, counter 0: numpy's Philox(key=seed). */
KALMIR_API kalmir_status kalmir_philox_seed(kalmir_philox* engine, uint64_t seed);
/* Any key and counter (counter null: 0): numpy's Philox(key=k, counter=c). */
KALMIR_API kalmir_status kalmir_philox_seed_key(kalmir_philox* engine, const uint64_t key[2],
                                                const uint64_t counter[4]);
/* The next value, 64 random bits. */
KALMIR_API kalmir_status kalmir_philox_draw(kalmir_philox* engine, uint64_t* value);
/* The next count values into values (count 0: nothing, values may be null). */
KALMIR_API kalmir_status kalmir_philox_fill(kalmir_philox* engine, uint64_t* values, size_t count);
/* The next value's unit draw, ((raw >> 1) | 1) * 2^-63, in (0, 1): exact in
 * the extended format, and so given as its x87 fields. */
KALMIR_API kalmir_status kalmir_philox_unit_draw_extended(kalmir_philox* engine, kalmir_extended* value);
/* As many draws as count, in O(1). */
KALMIR_API kalmir_status kalmir_philox_discard(kalmir_philox* engine, uint64_t count);
/* How many draws lead from *from to *to, for engines of the same key:
 * KALMIR_INVALID_ARGUMENT for different keys, and where to lies behind from
 * or 2^64 draws or more ahead. */
KALMIR_API kalmir_status kalmir_philox_distance(const kalmir_philox* to, const kalmir_philox* from,
                                                uint64_t* distance);
/* C++'s text form, key, counter and position as seven decimals with a space
 * between, null-terminated in buffer (size bytes; KALMIR_PHILOX_TEXT_SIZE
 * always suffice); *length, where length is not null, the characters before
 * the null. */
KALMIR_API kalmir_status kalmir_philox_text(const kalmir_philox* engine, char* buffer, size_t size,
                                            size_t* length);
/* The engine of a text in that form, optional white space around it. */
KALMIR_API kalmir_status kalmir_philox_read_text(kalmir_philox* engine, const char* text);

/* A Philox replication that keeps to its length (C++'s
 * kalmir::PhiloxReplicationEngine): replication index of the key's stream,
 * the engine of counter index * 2^128, its index and length, and the draws
 * made. Replications never share a draw, for any index and length. A draw
 * past the length returns KALMIR_PAST_LENGTH, the replication unchanged. */
typedef struct kalmir_philox_replication {
    kalmir_philox engine;
    uint64_t index;
    uint64_t length;
    uint64_t used;
} kalmir_philox_replication;

/* KALMIR_INVALID_ARGUMENT for a length of 0. */
KALMIR_API kalmir_status kalmir_philox_replication_start(kalmir_philox_replication* replication,
                                                         const uint64_t key[2], uint64_t index,
                                                         uint64_t length);
KALMIR_API kalmir_status kalmir_philox_replication_draw(kalmir_philox_replication* replication,
                                                        uint64_t* value);

/* --- The shared state: the one state every C++ generator's next() and the
 * _shared functions draw from, set from the clock when the program starts.
 * A state that is a multiple of 2^31 - 1 (0, 2^31 - 1, 2^32 - 2) would make
 * every later draw 0: kalmir_shared_state_set refuses it, and the _shared
 * draws refuse to draw from it (where C++ wrote it). */

KALMIR_API uint32_t kalmir_shared_state(void);
KALMIR_API kalmir_status kalmir_shared_state_set(uint32_t state);
/* Seeds it by the engines' rule: the state of kalmir_engine_seed. */
KALMIR_API void kalmir_shared_state_seed(uint64_t seed);
/* One step; *value the new state, as std::minstd_rand0 gives it. */
KALMIR_API kalmir_status kalmir_shared_draw(uint32_t* value);
/* One step; *value the unit draw, the new state times 2^-31 (exact). */
KALMIR_API kalmir_status kalmir_shared_unit_draw(double* value);

/* --- The generators: each a struct of its parameters, which its _set
 * function fills in as the C++ constructor does (the same corrections; no
 * parameter is refused). A draw or fill checks the struct's invariant and
 * returns KALMIR_INVALID_ARGUMENT where it does not hold.
 *
 * Each draws one variate from an engine (_draw_float, _draw_double,
 * _draw_extended), from a checked replication (_draw_replication_...) or
 * from the shared state (_draw_shared_...), and fills an array of count
 * float or double with the variates of successive draws (_fill_...,
 * _fill_replication_..., _fill_shared_...; values may be null where count
 * is 0). Unit draws a variate takes: one (uniform, exponential), order
 * (Erlang), two an attempt of which a point is kept with probability pi / 4
 * (normal), none (constant). */

/* Uniform between lower and upper; invariant lower <= upper. */
typedef struct kalmir_uniform {
    float lower;
    float upper;
} kalmir_uniform;
/* The bounds in either order: the lower is the smaller. */
KALMIR_API kalmir_status kalmir_uniform_set(kalmir_uniform* generator, float first_bound, float second_bound);

/* Exponential with the given mean, used unchecked (a negative mean gives
 * negative variates). */
typedef struct kalmir_exponential {
    float mean;
} kalmir_exponential;
KALMIR_API kalmir_status kalmir_exponential_set(kalmir_exponential* generator, float mean);

/* Normal by the polar method; mean and standard deviation used unchecked. */
typedef struct kalmir_normal {
    float mean;
    float std_dev;
} kalmir_normal;
KALMIR_API kalmir_status kalmir_normal_set(kalmir_normal* generator, float mean, float std_dev);

/* Erlang: the single-precision sum of order exponential variates of mean
 * mean / order; invariant order >= 1. */
typedef struct kalmir_erlang {
    float mean;
    int16_t order;
} kalmir_erlang;
/* An order of 0 or less becomes 1. */
KALMIR_API kalmir_status kalmir_erlang_set(kalmir_erlang* generator, float mean, int16_t order);

/* The same value on every draw, without a unit draw; invariant value > 0. */
typedef struct kalmir_constant {
    float value;
} kalmir_constant;
/* A value of 0 or less (or not a number) becomes 1. */
KALMIR_API kalmir_status kalmir_constant_set(kalmir_constant* generator, float value);

/* kalmir_uniform: one variate from an engine, a checked replication or the shared state. */
KALMIR_API kalmir_status kalmir_uniform_draw_float(const kalmir_uniform* generator, kalmir_engine* engine,
                                                   float* value);
KALMIR_API kalmir_status kalmir_uniform_draw_replication_float(const kalmir_uniform* generator,
                                                               kalmir_replication* replication, float* value);
KALMIR_API kalmir_status kalmir_uniform_draw_shared_float(const kalmir_uniform* generator, float* value);
KALMIR_API kalmir_status kalmir_uniform_draw_double(const kalmir_uniform* generator, kalmir_engine* engine,
                                                    double* value);
KALMIR_API kalmir_status kalmir_uniform_draw_replication_double(const kalmir_uniform* generator,
                                                                kalmir_replication* replication,
                                                                double* value);
KALMIR_API kalmir_status kalmir_uniform_draw_shared_double(const kalmir_uniform* generator, double* value);
KALMIR_API kalmir_status kalmir_uniform_draw_extended(const kalmir_uniform* generator, kalmir_engine* engine,
                                                      kalmir_extended* value);
KALMIR_API kalmir_status kalmir_uniform_draw_replication_extended(const kalmir_uniform* generator,
                                                                  kalmir_replication* replication,
                                                                  kalmir_extended* value);
KALMIR_API kalmir_status kalmir_uniform_draw_shared_extended(const kalmir_uniform* generator,
                                                             kalmir_extended* value);
KALMIR_API kalmir_status kalmir_uniform_fill_float(const kalmir_uniform* generator, kalmir_engine* engine,
                                                   float* values, size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_replication_float(const kalmir_uniform* generator,
                                                               kalmir_replication* replication, float* values,
                                                               size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_shared_float(const kalmir_uniform* generator, float* values,
                                                          size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_double(const kalmir_uniform* generator, kalmir_engine* engine,
                                                    double* values, size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_replication_double(const kalmir_uniform* generator,
                                                                kalmir_replication* replication,
                                                                double* values, size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_shared_double(const kalmir_uniform* generator, double* values,
                                                           size_t count);

/* kalmir_exponential: one variate from an engine, a checked replication or the shared state. */
KALMIR_API kalmir_status kalmir_exponential_draw_float(const kalmir_exponential* generator,
                                                       kalmir_engine* engine, float* value);
KALMIR_API kalmir_status kalmir_exponential_draw_replication_float(const kalmir_exponential* generator,
                                                                   kalmir_replication* replication,
                                                                   float* value);
KALMIR_API kalmir_status kalmir_exponential_draw_shared_float(const kalmir_exponential* generator,
                                                              float* value);
KALMIR_API kalmir_status kalmir_exponential_draw_double(const kalmir_exponential* generator,
                                                        kalmir_engine* engine, double* value);
KALMIR_API kalmir_status kalmir_exponential_draw_replication_double(const kalmir_exponential* generator,
                                                                    kalmir_replication* replication,
                                                                    double* value);
KALMIR_API kalmir_status kalmir_exponential_draw_shared_double(const kalmir_exponential* generator,
                                                               double* value);
KALMIR_API kalmir_status kalmir_exponential_draw_extended(const kalmir_exponential* generator,
                                                          kalmir_engine* engine, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_exponential_draw_replication_extended(const kalmir_exponential* generator,
                                                                      kalmir_replication* replication,
                                                                      kalmir_extended* value);
KALMIR_API kalmir_status kalmir_exponential_draw_shared_extended(const kalmir_exponential* generator,
                                                                 kalmir_extended* value);
KALMIR_API kalmir_status kalmir_exponential_fill_float(const kalmir_exponential* generator,
                                                       kalmir_engine* engine, float* values, size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_replication_float(const kalmir_exponential* generator,
                                                                   kalmir_replication* replication,
                                                                   float* values, size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_shared_float(const kalmir_exponential* generator,
                                                              float* values, size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_double(const kalmir_exponential* generator,
                                                        kalmir_engine* engine, double* values, size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_replication_double(const kalmir_exponential* generator,
                                                                    kalmir_replication* replication,
                                                                    double* values, size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_shared_double(const kalmir_exponential* generator,
                                                               double* values, size_t count);

/* kalmir_normal: one variate from an engine, a checked replication or the shared state. */
KALMIR_API kalmir_status kalmir_normal_draw_float(const kalmir_normal* generator, kalmir_engine* engine,
                                                  float* value);
KALMIR_API kalmir_status kalmir_normal_draw_replication_float(const kalmir_normal* generator,
                                                              kalmir_replication* replication, float* value);
KALMIR_API kalmir_status kalmir_normal_draw_shared_float(const kalmir_normal* generator, float* value);
KALMIR_API kalmir_status kalmir_normal_draw_double(const kalmir_normal* generator, kalmir_engine* engine,
                                                   double* value);
KALMIR_API kalmir_status kalmir_normal_draw_replication_double(const kalmir_normal* generator,
                                                               kalmir_replication* replication,
                                                               double* value);
KALMIR_API kalmir_status kalmir_normal_draw_shared_double(const kalmir_normal* generator, double* value);
KALMIR_API kalmir_status kalmir_normal_draw_extended(const kalmir_normal* generator, kalmir_engine* engine,
                                                     kalmir_extended* value);
KALMIR_API kalmir_status kalmir_normal_draw_replication_extended(const kalmir_normal* generator,
                                                                 kalmir_replication* replication,
                                                                 kalmir_extended* value);
KALMIR_API kalmir_status kalmir_normal_draw_shared_extended(const kalmir_normal* generator,
                                                            kalmir_extended* value);
KALMIR_API kalmir_status kalmir_normal_fill_float(const kalmir_normal* generator, kalmir_engine* engine,
                                                  float* values, size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_replication_float(const kalmir_normal* generator,
                                                              kalmir_replication* replication, float* values,
                                                              size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_shared_float(const kalmir_normal* generator, float* values,
                                                         size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_double(const kalmir_normal* generator, kalmir_engine* engine,
                                                   double* values, size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_replication_double(const kalmir_normal* generator,
                                                               kalmir_replication* replication,
                                                               double* values, size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_shared_double(const kalmir_normal* generator, double* values,
                                                          size_t count);

/* kalmir_erlang: one variate from an engine, a checked replication or the shared state. */
KALMIR_API kalmir_status kalmir_erlang_draw_float(const kalmir_erlang* generator, kalmir_engine* engine,
                                                  float* value);
KALMIR_API kalmir_status kalmir_erlang_draw_replication_float(const kalmir_erlang* generator,
                                                              kalmir_replication* replication, float* value);
KALMIR_API kalmir_status kalmir_erlang_draw_shared_float(const kalmir_erlang* generator, float* value);
KALMIR_API kalmir_status kalmir_erlang_draw_double(const kalmir_erlang* generator, kalmir_engine* engine,
                                                   double* value);
KALMIR_API kalmir_status kalmir_erlang_draw_replication_double(const kalmir_erlang* generator,
                                                               kalmir_replication* replication,
                                                               double* value);
KALMIR_API kalmir_status kalmir_erlang_draw_shared_double(const kalmir_erlang* generator, double* value);
KALMIR_API kalmir_status kalmir_erlang_draw_extended(const kalmir_erlang* generator, kalmir_engine* engine,
                                                     kalmir_extended* value);
KALMIR_API kalmir_status kalmir_erlang_draw_replication_extended(const kalmir_erlang* generator,
                                                                 kalmir_replication* replication,
                                                                 kalmir_extended* value);
KALMIR_API kalmir_status kalmir_erlang_draw_shared_extended(const kalmir_erlang* generator,
                                                            kalmir_extended* value);
KALMIR_API kalmir_status kalmir_erlang_fill_float(const kalmir_erlang* generator, kalmir_engine* engine,
                                                  float* values, size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_replication_float(const kalmir_erlang* generator,
                                                              kalmir_replication* replication, float* values,
                                                              size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_shared_float(const kalmir_erlang* generator, float* values,
                                                         size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_double(const kalmir_erlang* generator, kalmir_engine* engine,
                                                   double* values, size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_replication_double(const kalmir_erlang* generator,
                                                               kalmir_replication* replication,
                                                               double* values, size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_shared_double(const kalmir_erlang* generator, double* values,
                                                          size_t count);

/* kalmir_constant: one variate from an engine, a checked replication or the shared state. */
KALMIR_API kalmir_status kalmir_constant_draw_float(const kalmir_constant* generator, kalmir_engine* engine,
                                                    float* value);
KALMIR_API kalmir_status kalmir_constant_draw_replication_float(const kalmir_constant* generator,
                                                                kalmir_replication* replication,
                                                                float* value);
KALMIR_API kalmir_status kalmir_constant_draw_shared_float(const kalmir_constant* generator, float* value);
KALMIR_API kalmir_status kalmir_constant_draw_double(const kalmir_constant* generator, kalmir_engine* engine,
                                                     double* value);
KALMIR_API kalmir_status kalmir_constant_draw_replication_double(const kalmir_constant* generator,
                                                                 kalmir_replication* replication,
                                                                 double* value);
KALMIR_API kalmir_status kalmir_constant_draw_shared_double(const kalmir_constant* generator, double* value);
KALMIR_API kalmir_status kalmir_constant_draw_extended(const kalmir_constant* generator,
                                                       kalmir_engine* engine, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_constant_draw_replication_extended(const kalmir_constant* generator,
                                                                   kalmir_replication* replication,
                                                                   kalmir_extended* value);
KALMIR_API kalmir_status kalmir_constant_draw_shared_extended(const kalmir_constant* generator,
                                                              kalmir_extended* value);
KALMIR_API kalmir_status kalmir_constant_fill_float(const kalmir_constant* generator, kalmir_engine* engine,
                                                    float* values, size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_replication_float(const kalmir_constant* generator,
                                                                kalmir_replication* replication,
                                                                float* values, size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_shared_float(const kalmir_constant* generator, float* values,
                                                           size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_double(const kalmir_constant* generator, kalmir_engine* engine,
                                                     double* values, size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_replication_double(const kalmir_constant* generator,
                                                                 kalmir_replication* replication,
                                                                 double* values, size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_shared_double(const kalmir_constant* generator, double* values,
                                                            size_t count);
/* --- The generators over the Philox source: each generator's draws and
 * fills from a Philox engine (_draw_philox_..., _fill_philox_...) and from a
 * checked Philox replication (_draw_philox_replication_...,
 * _fill_philox_replication_...), as from a Lehmer engine and replication:
 * the same arithmetic, each unit draw one raw value, ((raw >> 1) | 1) * 2^-63.
 * A variate or fill that would take a draw past the replication's length
 * returns KALMIR_PAST_LENGTH, the replication unchanged (a fill all or
 * nothing). */

/* kalmir_uniform: from a Philox engine or a checked Philox replication. */
KALMIR_API kalmir_status kalmir_uniform_draw_philox_float(const kalmir_uniform* generator,
                                                          kalmir_philox* engine, float* value);
KALMIR_API kalmir_status kalmir_uniform_draw_philox_replication_float(const kalmir_uniform* generator,
                                                                      kalmir_philox_replication* replication,
                                                                      float* value);
KALMIR_API kalmir_status kalmir_uniform_draw_philox_double(const kalmir_uniform* generator,
                                                           kalmir_philox* engine, double* value);
KALMIR_API kalmir_status kalmir_uniform_draw_philox_replication_double(const kalmir_uniform* generator,
                                                                       kalmir_philox_replication* replication,
                                                                       double* value);
KALMIR_API kalmir_status kalmir_uniform_draw_philox_extended(const kalmir_uniform* generator,
                                                             kalmir_philox* engine, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_uniform_draw_philox_replication_extended(
    const kalmir_uniform* generator, kalmir_philox_replication* replication, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_uniform_fill_philox_float(const kalmir_uniform* generator,
                                                          kalmir_philox* engine, float* values, size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_philox_replication_float(const kalmir_uniform* generator,
                                                                      kalmir_philox_replication* replication,
                                                                      float* values, size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_philox_double(const kalmir_uniform* generator,
                                                           kalmir_philox* engine, double* values,
                                                           size_t count);
KALMIR_API kalmir_status kalmir_uniform_fill_philox_replication_double(const kalmir_uniform* generator,
                                                                       kalmir_philox_replication* replication,
                                                                       double* values, size_t count);
/* kalmir_exponential: from a Philox engine or a checked Philox replication. */
KALMIR_API kalmir_status kalmir_exponential_draw_philox_float(const kalmir_exponential* generator,
                                                              kalmir_philox* engine, float* value);
KALMIR_API kalmir_status kalmir_exponential_draw_philox_replication_float(
    const kalmir_exponential* generator, kalmir_philox_replication* replication, float* value);
KALMIR_API kalmir_status kalmir_exponential_draw_philox_double(const kalmir_exponential* generator,
                                                               kalmir_philox* engine, double* value);
KALMIR_API kalmir_status kalmir_exponential_draw_philox_replication_double(
    const kalmir_exponential* generator, kalmir_philox_replication* replication, double* value);
KALMIR_API kalmir_status kalmir_exponential_draw_philox_extended(const kalmir_exponential* generator,
                                                                 kalmir_philox* engine,
                                                                 kalmir_extended* value);
KALMIR_API kalmir_status kalmir_exponential_draw_philox_replication_extended(
    const kalmir_exponential* generator, kalmir_philox_replication* replication, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_exponential_fill_philox_float(const kalmir_exponential* generator,
                                                              kalmir_philox* engine, float* values,
                                                              size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_philox_replication_float(
    const kalmir_exponential* generator, kalmir_philox_replication* replication, float* values, size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_philox_double(const kalmir_exponential* generator,
                                                               kalmir_philox* engine, double* values,
                                                               size_t count);
KALMIR_API kalmir_status kalmir_exponential_fill_philox_replication_double(
    const kalmir_exponential* generator, kalmir_philox_replication* replication, double* values,
    size_t count);
/* kalmir_normal: from a Philox engine or a checked Philox replication. */
KALMIR_API kalmir_status kalmir_normal_draw_philox_float(const kalmir_normal* generator,
                                                         kalmir_philox* engine, float* value);
KALMIR_API kalmir_status kalmir_normal_draw_philox_replication_float(const kalmir_normal* generator,
                                                                     kalmir_philox_replication* replication,
                                                                     float* value);
KALMIR_API kalmir_status kalmir_normal_draw_philox_double(const kalmir_normal* generator,
                                                          kalmir_philox* engine, double* value);
KALMIR_API kalmir_status kalmir_normal_draw_philox_replication_double(const kalmir_normal* generator,
                                                                      kalmir_philox_replication* replication,
                                                                      double* value);
KALMIR_API kalmir_status kalmir_normal_draw_philox_extended(const kalmir_normal* generator,
                                                            kalmir_philox* engine, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_normal_draw_philox_replication_extended(
    const kalmir_normal* generator, kalmir_philox_replication* replication, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_normal_fill_philox_float(const kalmir_normal* generator,
                                                         kalmir_philox* engine, float* values, size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_philox_replication_float(const kalmir_normal* generator,
                                                                     kalmir_philox_replication* replication,
                                                                     float* values, size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_philox_double(const kalmir_normal* generator,
                                                          kalmir_philox* engine, double* values,
                                                          size_t count);
KALMIR_API kalmir_status kalmir_normal_fill_philox_replication_double(const kalmir_normal* generator,
                                                                      kalmir_philox_replication* replication,
                                                                      double* values, size_t count);
/* kalmir_erlang: from a Philox engine or a checked Philox replication. */
KALMIR_API kalmir_status kalmir_erlang_draw_philox_float(const kalmir_erlang* generator,
                                                         kalmir_philox* engine, float* value);
KALMIR_API kalmir_status kalmir_erlang_draw_philox_replication_float(const kalmir_erlang* generator,
                                                                     kalmir_philox_replication* replication,
                                                                     float* value);
KALMIR_API kalmir_status kalmir_erlang_draw_philox_double(const kalmir_erlang* generator,
                                                          kalmir_philox* engine, double* value);
KALMIR_API kalmir_status kalmir_erlang_draw_philox_replication_double(const kalmir_erlang* generator,
                                                                      kalmir_philox_replication* replication,
                                                                      double* value);
KALMIR_API kalmir_status kalmir_erlang_draw_philox_extended(const kalmir_erlang* generator,
                                                            kalmir_philox* engine, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_erlang_draw_philox_replication_extended(
    const kalmir_erlang* generator, kalmir_philox_replication* replication, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_erlang_fill_philox_float(const kalmir_erlang* generator,
                                                         kalmir_philox* engine, float* values, size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_philox_replication_float(const kalmir_erlang* generator,
                                                                     kalmir_philox_replication* replication,
                                                                     float* values, size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_philox_double(const kalmir_erlang* generator,
                                                          kalmir_philox* engine, double* values,
                                                          size_t count);
KALMIR_API kalmir_status kalmir_erlang_fill_philox_replication_double(const kalmir_erlang* generator,
                                                                      kalmir_philox_replication* replication,
                                                                      double* values, size_t count);
/* kalmir_constant: from a Philox engine or a checked Philox replication. */
KALMIR_API kalmir_status kalmir_constant_draw_philox_float(const kalmir_constant* generator,
                                                           kalmir_philox* engine, float* value);
KALMIR_API kalmir_status kalmir_constant_draw_philox_replication_float(const kalmir_constant* generator,
                                                                       kalmir_philox_replication* replication,
                                                                       float* value);
KALMIR_API kalmir_status kalmir_constant_draw_philox_double(const kalmir_constant* generator,
                                                            kalmir_philox* engine, double* value);
KALMIR_API kalmir_status kalmir_constant_draw_philox_replication_double(
    const kalmir_constant* generator, kalmir_philox_replication* replication, double* value);
KALMIR_API kalmir_status kalmir_constant_draw_philox_extended(const kalmir_constant* generator,
                                                              kalmir_philox* engine, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_constant_draw_philox_replication_extended(
    const kalmir_constant* generator, kalmir_philox_replication* replication, kalmir_extended* value);
KALMIR_API kalmir_status kalmir_constant_fill_philox_float(const kalmir_constant* generator,
                                                           kalmir_philox* engine, float* values,
                                                           size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_philox_replication_float(const kalmir_constant* generator,
                                                                       kalmir_philox_replication* replication,
                                                                       float* values, size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_philox_double(const kalmir_constant* generator,
                                                            kalmir_philox* engine, double* values,
                                                            size_t count);
KALMIR_API kalmir_status kalmir_constant_fill_philox_replication_double(
    const kalmir_constant* generator, kalmir_philox_replication* replication, double* values, size_t count);

/* --- The console's number texts, as the programs write them, null-terminated
 * in buffer (size bytes; KALMIR_NUMBER_TEXT_SIZE always suffice); *length,
 * where length is not null, the characters before the null. */

/* "-" for a negative value, then the decimal digits of the magnitude. */
KALMIR_API kalmir_status kalmir_integer_text(int32_t value, char* buffer, size_t size, size_t* length);
/* The real-text rule with six places, of the value (a float converts to
 * double exactly): fixed notation from 0.0001 up to 2^24, scientific
 * otherwise; inf, -inf or nan for a value that is not finite. */
KALMIR_API kalmir_status kalmir_real_text(double value, char* buffer, size_t size, size_t* length);
/* The same of an extended value, such as a _draw_extended variate. */
KALMIR_API kalmir_status kalmir_real_text_extended(kalmir_extended value, char* buffer, size_t size,
                                                   size_t* length);

#ifdef __cplusplus
}
#endif

#endif

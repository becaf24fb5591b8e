// SPDX-License-Identifier: MIT
// The C interface (kalmir.h) over the C++ library: each function checks its
// inputs, converts the C structs to the library's objects, calls the C++
// function and converts back, so that every value is the C++ library's. No
// exception leaves a function: each body runs inside guarded(), which turns
// the library's exceptions into statuses.
#include "c/kalmir.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "console/number_text.h"
#include "random/distribution_generators.h"
#include "random/drawing/unit_sources.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"
#include "random/shared_seed_engine.h"
#include "random/version.h"

namespace kalmir::c_interface {
namespace {

// The body of an interface function, its exceptions (none is expected but
// std::bad_alloc) as statuses.
template <class Body>
kalmir_status guarded(Body&& body) noexcept {
    // The function is noexcept, so an exception that got past the handlers would end the program
    // instead of reaching the C caller. The handlers only return constants and cannot throw
    // themselves.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return KALMIR_OUT_OF_MEMORY;
    } catch (const std::out_of_range&) {
        // Has to stand before the catch-all, which would otherwise report it as an invalid
        // argument.
        return KALMIR_PAST_PERIOD;
    } catch (...) {
        return KALMIR_INVALID_ARGUMENT;
    }
}

bool valid_state(std::uint32_t state) {
    // The C struct's field is open to the caller, so each entry point checks the state again
    // instead of relying on an earlier seeding.
    return state >= LehmerEngine::min() && state <= LehmerEngine::max();
}
bool valid(const kalmir_engine* engine) {
    // The null test comes first, and && stops there, so the state is not read through a null
    // pointer.
    return engine != nullptr && valid_state(engine->state);
}
bool valid(const kalmir_replication* replication) {
    // used <= length is what lets the later code compute length - used without wrapping below
    // zero. used == length is still valid: the replication is used up, yet an empty fill or a
    // constant, which takes no draws, succeeds on it.
    return replication != nullptr && valid_state(replication->engine.state) && replication->length != 0 &&
           replication->used <= replication->length;
}
// The shared state's next step is not 0.
bool shared_state_draws() {
    // A step multiplies the state modulo lehmer_modulus, so a multiple of the modulus, 0 included,
    // would give 0 now and at every later step. C++ code can assign shared_seed directly, so this
    // is asked before each shared draw and not just when the state is set.
    return RandomGenerator::shared_seed % lehmer_modulus != 0;
}

// Where a replication of length draws at index would run: as
// replication_engine checks, before it throws.
kalmir_status replication_status(std::uint64_t index, std::uint64_t length) {
    // Tested first because length is the divisor on the next line.
    if (length == 0) return KALMIR_INVALID_ARGUMENT;
    // Dividing avoids the overflow that index * length could have. With a period of 10 and a
    // length of 3 the quotient is 3: indices 0 to 2 pass, and index 3, whose draws would be 9 to
    // 11, is refused. A length above the period gives 0, so every index is refused.
    if (index >= LehmerEngine::period / length) return KALMIR_PAST_PERIOD;
    return KALMIR_OK;
}

// A text into the caller's buffer, null-terminated, or nothing written.
kalmir_status write_text(std::string_view text, char* buffer, std::size_t size, std::size_t* length) {
    // The terminator needs a byte of its own: a text of 5 characters needs a size of at least 6.
    // On failure neither the buffer nor length is touched, so the caller learns no required size
    // from it.
    if (buffer == nullptr || size <= text.size()) return KALMIR_INVALID_ARGUMENT;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    // length is optional and leaves out the terminator.
    if (length != nullptr) *length = text.size();
    return KALMIR_OK;
}

// Gives the C struct the exact significand and sign-exponent fields, with no rounding. extended_of
// is the inverse, and both must agree on the layout.
kalmir_extended bits_of(extended value) {
#if KALMIR_EXTENDED_IN_SOFTWARE
    return {value.significand(), value.sign_exponent()};
#else
    // The hardware type is the x87's, so the machine is x86 and
    // little-endian: the significand in the first eight bytes, sign and
    // exponent in the two after them.
    unsigned char bytes[sizeof value];
    // sizeof value counts padding as well (the x87 type fills 12 or 16 bytes, of which 10 carry
    // the number), so the whole object is copied out and just the two fields are taken from it.
    std::memcpy(bytes, &value, sizeof value);
    kalmir_extended bits{};
    std::memcpy(&bits.significand, bytes, sizeof bits.significand);
    std::memcpy(&bits.sign_exponent, bytes + 8, sizeof bits.sign_exponent);
    return bits;
#endif
}

extended extended_of(kalmir_extended bits) {
#if KALMIR_EXTENDED_IN_SOFTWARE
    // from_bits takes the sign and exponent first, the reverse of the order in which bits_of fills
    // the struct.
    return extended::from_bits(bits.sign_exponent, bits.significand);
#else
    // Zeroed so that the padding bytes, which neither memcpy below writes, have a defined value
    // when the whole object is copied.
    unsigned char bytes[sizeof(extended)] = {};
    std::memcpy(bytes, &bits.significand, sizeof bits.significand);
    std::memcpy(bytes + 8, &bits.sign_exponent, sizeof bits.sign_exponent);
    extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
#endif
}

// A variate as the C caller's type: rounded once from extended.
template <class T>
T as(extended value) {
    // The choice is made at compile time from T. Anything but float and double falls to bits_of,
    // so the remaining type these templates are used with is kalmir_extended, which keeps every
    // bit.
    if constexpr (std::is_same_v<T, float>) {
        return to_single(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return to_double(value);
    } else {
        return bits_of(value);
    }
}

// Each C generator struct: the C++ generator it stands for, made by the C++
// constructor from the struct's fields (which the invariant leaves as they
// are), and the invariant.
UniformGenerator generator_of(const kalmir_uniform& g) {
    return UniformGenerator(g.lower, g.upper);
}
ExponentialGenerator generator_of(const kalmir_exponential& g) {
    return ExponentialGenerator(g.mean);
}
NormalGenerator generator_of(const kalmir_normal& g) {
    return NormalGenerator(g.mean, g.std_dev);
}
ErlangGenerator generator_of(const kalmir_erlang& g) {
    return ErlangGenerator(g.mean, g.order);
}
ConstantGenerator generator_of(const kalmir_constant& g) {
    return ConstantGenerator(g.value);
}
bool holds(const kalmir_uniform& g) {
    // Written as a negated > and not as <=, because a comparison with NaN is false: a NaN bound
    // passes here, where lower <= upper would refuse it.
    return !(g.lower > g.upper);  // NaN bounds are the constructor's too
}
bool holds(const kalmir_exponential& /*g*/) {
    return true;
}
bool holds(const kalmir_normal& /*g*/) {
    return true;
}
bool holds(const kalmir_erlang& g) {
    // The order also serves as a count of draws. At least 1 means that the conversion to an
    // unsigned count in draws_a_value stays small and that the division by it is defined; an order
    // of -1 would turn into 2^64 - 1.
    return g.order >= 1;
}
bool holds(const kalmir_constant& g) {
    // A NaN value fails this comparison, so it is refused along with zero and the negatives.
    return g.value > 0.0f;
}

// One variate, by the generator's own next (not through the vtable).
template <class Generator, class Engine>
extended next_of(Generator& generator, Engine& engine) {
    // Naming the class in the call binds it at compile time. The engine is passed by reference and
    // is stepped by the draw, so callers hand in a copy and keep it when the draw has succeeded.
    return generator.Generator::next(engine);
}
template <class Generator, class Engine, class T>
void fill_of(Generator& generator, Engine& engine, std::span<T> values) {
    generator.Generator::fill(engine, values);
}
template <class Generator>
extended next_of(Generator& generator) {
    // Without an engine argument the draw steps RandomGenerator::shared_seed itself, so there is
    // no copy to throw away afterwards; callers check shared_state_draws() first.
    return generator.Generator::next();
}

// One variate from a replication, as ReplicationEngine::draw: drawn from the
// engine, the draws it took counted by stepping a copy of the state before
// it, at most as many as are left; past them, nothing changes.
template <class Generator>
kalmir_status replication_next(Generator& generator, kalmir_replication& replication, extended& value) {
    // Kept as it was before the variate, both as the start of the count and so that the caller's
    // replication stays untouched until the end.
    const LehmerEngine before(replication.engine.state);
    LehmerEngine engine = before;
    // The variate has to be drawn before its cost is known, since a normal's rejections make the
    // count vary. It stays in a local until the count has passed.
    const extended variate = next_of(generator, engine);
    const std::uint64_t left = replication.length - replication.used;
    LehmerEngine walk = before;
    std::uint64_t draws = 0;
    // Steps from the old state until it meets the new one. If a variate took 4 draws and 3 are
    // left, the walk makes 3 steps, finds the states still different with draws == left, and
    // refuses. With 4 left it meets the engine after the fourth step. A variate that took no draws
    // skips the loop.
    while (walk != engine) {
        if (draws == left) return KALMIR_PAST_LENGTH;
        walk();
        ++draws;
    }
    // Engine state and used change together, after the last return that can fail, so they always
    // describe the same position.
    replication.engine.state = engine.state();
    replication.used += draws;
    value = variate;
    return KALMIR_OK;
}

// The fills, one function for each source and type: the C++ library's
// public fills. The engine's works on a copy, given back only on success, and
// so does the replication's, whose draws are counted before it becomes the
// replication: an overrun leaves the replication unchanged.
template <class Generator, class T>
kalmir_status fill_from_engine(Generator& generator, kalmir_engine& engine, std::span<T> values) {
    // If the fill throws, the caller's engine keeps its old state, though part of the array may
    // have been written.
    LehmerEngine copy(engine.state);
    generator.Generator::fill(copy, values);
    engine.state = copy.state();
    return KALMIR_OK;
}

// The unit draws a value takes where that count is fixed: all but the
// normal's, whose rejections make it vary.
std::uint64_t draws_a_value(const UniformGenerator&) {
    // One overload for each generator with a fixed cost. There is none for NormalGenerator, so
    // counting its draws this way would not compile; fill_from_replication sends it down another
    // branch.
    return 1;
}
std::uint64_t draws_a_value(const ExponentialGenerator&) {
    return 1;
}
std::uint64_t draws_a_value(const ErlangGenerator& generator) {
    // One unit draw for each unit of the order, so 5 values of order 2 take 10 draws. holds() has
    // already made sure that the order is positive.
    return static_cast<std::uint64_t>(generator.order);
}
std::uint64_t draws_a_value(const ConstantGenerator&) {
    // A constant reads nothing from the source; callers must not divide by this count.
    return 0;
}

template <class Generator, class T>
kalmir_status fill_from_replication(Generator& generator, kalmir_replication& replication,
                                    std::span<T> values) {
    // Cannot wrap, because valid() has checked used <= length before any fill gets here.
    const std::uint64_t left = replication.length - replication.used;
    const LehmerEngine before(replication.engine.state);
    LehmerEngine copy = before;
    std::uint64_t draws = 0;
    if constexpr (std::is_same_v<Generator, NormalGenerator>) {
        // A normal value takes 2.55 draws on average: below 2^26 values the
        // draws stay far below the period, so that the engines' distance
        // counts them; a longer fill goes value by value.
        if (values.size() >= (std::size_t{1} << 26)) {
            // The count builds up on a copy of the replication, which replaces the original after
            // the last value. An overrun in the middle leaves the replication as it was, while the
            // values written up to then stay in the array.
            kalmir_replication walk = replication;
            for (T& value : values) {
                extended variate;
                const kalmir_status status = replication_next(generator, walk, variate);
                if (status != KALMIR_OK) return status;
                value = as<T>(variate);
            }
            replication = walk;
            return KALMIR_OK;
        }
        generator.Generator::fill(copy, values);
        // The distance between two states is known only up to a full period, so a fill that went
        // round would be counted short. Just under 2^26 values take about 171 million draws, which
        // the size limit above relies on.
        draws = copy - before;
        // The cost is known only after the fill, so an overrun reported here has already
        // overwritten the array; just the replication is unchanged. The branch below refuses
        // before it writes anything.
        if (draws > left) return KALMIR_PAST_LENGTH;
    } else {
        const std::uint64_t each = draws_a_value(generator);
        // With 10 draws left and an Erlang order of 3, 10 / 3 is 3: three values pass and take 9
        // draws, and four, which need 12, are refused. Testing each != 0 first avoids a division
        // by zero for the constant. Dividing also ensures that the product on the next line cannot
        // overflow, since it is at most left.
        if (each != 0 && values.size() > left / each) return KALMIR_PAST_LENGTH;
        draws = values.size() * each;
        generator.Generator::fill(copy, values);
    }
    replication.engine.state = copy.state();
    replication.used += draws;
    return KALMIR_OK;
}
template <class Generator, class T>
kalmir_status fill_from_shared(Generator& generator, std::span<T> values) {
    // There is no state to hand back: the fill moves shared_seed on in place.
    generator.Generator::fill(values);
    return KALMIR_OK;
}

// The pattern of the single draws: check everything, build the C++ generator, draw on a copy,
// convert, and then store the state and the value. A failure at any step leaves both the engine
// and the value as they were.
template <class CGenerator, class T>
kalmir_status draw(const CGenerator* generator, kalmir_engine* engine, T* value) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(engine) || value == nullptr) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        LehmerEngine copy(engine->state);
        // Converted before the engine is stored, so that nothing which could throw comes between
        // the two writes to the caller's memory.
        const T result = as<T>(next_of(cxx, copy));
        engine->state = copy.state();
        *value = result;
        return KALMIR_OK;
    });
}

// Overload resolution on the pointer type picks this one for a replication. replication_next does
// its own storing, so no copy is needed here.
template <class CGenerator, class T>
kalmir_status draw(const CGenerator* generator, kalmir_replication* replication, T* value) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(replication) || value == nullptr) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        extended variate;
        const kalmir_status status = replication_next(cxx, *replication, variate);
        // On an overrun variate has not been assigned, so it must not be read unless the status is
        // KALMIR_OK.
        if (status == KALMIR_OK) *value = as<T>(variate);
        return status;
    });
}

// The shared state is the source here, so shared_state_draws() stands where the other overloads
// check an engine.
template <class CGenerator, class T>
kalmir_status draw_shared(const CGenerator* generator, T* value) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || value == nullptr || !shared_state_draws()) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        *value = as<T>(next_of(cxx));
        return KALMIR_OK;
    });
}

template <class T>
bool valid_array(const T* values, std::size_t count) {
    // A null pointer is accepted for an empty array, as a span of no elements may have one. With a
    // count above 0 it is refused.
    return values != nullptr || count == 0;
}

// A count of 0 still has its generator and engine checked, so a bad engine is reported even when
// nothing would be written.
template <class CGenerator, class T>
kalmir_status fill(const CGenerator* generator, kalmir_engine* engine, T* values, std::size_t count) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(engine) || !valid_array(values, count)) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        return fill_from_engine(cxx, *engine, std::span<T>(values, count));
    });
}

// A replication too short for the whole count fails as a whole: there is no partial fill that
// moves it on by the draws that were left.
template <class CGenerator, class T>
kalmir_status fill(const CGenerator* generator, kalmir_replication* replication, T* values,
                   std::size_t count) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(replication) ||
            !valid_array(values, count)) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        return fill_from_replication(cxx, *replication, std::span<T>(values, count));
    });
}

// Shares the checks of draw_shared, with the array test in place of the value's. The state is
// tested even when count is 0.
template <class CGenerator, class T>
kalmir_status fill_shared(const CGenerator* generator, T* values, std::size_t count) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid_array(values, count) ||
            !shared_state_draws()) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        return fill_from_shared(cxx, std::span<T>(values, count));
    });
}

}  // namespace
}  // namespace kalmir::c_interface

using namespace kalmir;
using namespace kalmir::c_interface;

extern "C" {

const char* kalmir_status_text(kalmir_status status) {
    // No default label, so that a compiler which warns about unhandled enumerators can point out a
    // status added later. The return after the switch answers for a number outside the
    // enumeration, which a C caller can pass.
    switch (status) {
    case KALMIR_OK: return "ok";
    case KALMIR_INVALID_ARGUMENT: return "invalid argument";
    case KALMIR_PAST_PERIOD: return "past the period";
    case KALMIR_PAST_LENGTH: return "past the replication's length";
    case KALMIR_OUT_OF_MEMORY: return "out of memory";
    }
    return "unknown status";
}

const char* kalmir_version(void) {
    return KALMIR_VERSION_STRING;
}

// The state comes from the C++ constructor and is not the raw seed, so a seed wider than the
// 32-bit state field can be passed.
kalmir_status kalmir_engine_seed(kalmir_engine* engine, uint64_t seed) {
    if (engine == nullptr) return KALMIR_INVALID_ARGUMENT;
    engine->state = LehmerEngine(seed).state();
    return KALMIR_OK;
}

kalmir_status kalmir_engine_draw(kalmir_engine* engine, uint32_t* value) {
    if (!valid(engine) || value == nullptr) return KALMIR_INVALID_ARGUMENT;
    // The draw and the new state are the same number, so a single chained assignment sets both.
    LehmerEngine copy(engine->state);
    *value = engine->state = copy();
    return KALMIR_OK;
}

kalmir_status kalmir_engine_unit_draw(kalmir_engine* engine, double* value) {
    if (!valid(engine) || value == nullptr) return KALMIR_INVALID_ARGUMENT;
    // The state is read back after the unit draw; taking it earlier would make the next call
    // repeat the same value.
    LehmerEngine copy(engine->state);
    *value = to_double(kalmir::detail::EngineUnits(copy)());
    engine->state = copy.state();
    return KALMIR_OK;
}

// The same as calling kalmir_engine_draw count times and ignoring the values.
kalmir_status kalmir_engine_discard(kalmir_engine* engine, uint64_t count) {
    if (!valid(engine)) return KALMIR_INVALID_ARGUMENT;
    LehmerEngine copy(engine->state);
    copy.discard(count);
    engine->state = copy.state();
    return KALMIR_OK;
}

// Counts the draws that lead from the second engine to the first: if to is a copy of from that has
// made 3 draws, the distance is 3. Swapping the arguments gives the rest of the way round the
// period instead.
kalmir_status kalmir_engine_distance(const kalmir_engine* to, const kalmir_engine* from, uint64_t* distance) {
    if (!valid(to) || !valid(from) || distance == nullptr) return KALMIR_INVALID_ARGUMENT;
    *distance = LehmerEngine(to->state) - LehmerEngine(from->state);
    return KALMIR_OK;
}

kalmir_status kalmir_engine_text(const kalmir_engine* engine, char* buffer, size_t size, size_t* length) {
    if (!valid(engine)) return KALMIR_INVALID_ARGUMENT;
    // The digits operator<< writes, without a stream.
    char digits[KALMIR_ENGINE_TEXT_SIZE];
    // to_chars writes no terminator and ignores the locale; write_text adds the terminator and
    // checks the caller's size.
    const auto result = std::to_chars(digits, digits + sizeof digits, engine->state);
    return write_text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), buffer, size,
                      length);
}

// Guarded because the string and the stream allocate memory. The text is read into a separate
// engine, so a text that is refused leaves the caller's engine alone.
kalmir_status kalmir_engine_read_text(kalmir_engine* engine, const char* text) {
    return guarded([&] {
        if (engine == nullptr || text == nullptr) return KALMIR_INVALID_ARGUMENT;
        std::istringstream in{std::string(text)};
        LehmerEngine read;
        if (!(in >> read)) return KALMIR_INVALID_ARGUMENT;
        in >> std::ws;  // what may follow the digits: white space only
        // Asks for eof() and not for the stream's success, since skipping white space on a stream
        // already at its end may set the fail bit. "12" and "12 " both end in eof, while "12 x"
        // stops at the x and is refused.
        if (!in.eof()) return KALMIR_INVALID_ARGUMENT;
        engine->state = read.state();
        return KALMIR_OK;
    });
}

kalmir_status kalmir_replication_engine(kalmir_engine* engine, uint64_t seed, uint64_t index,
                                        uint64_t length) {
    return guarded([&] {
        if (engine == nullptr) return KALMIR_INVALID_ARGUMENT;
        // Settled before the C++ call, so that a length of 0 and an index past the period come
        // back as different statuses without relying on exceptions.
        const kalmir_status status = replication_status(index, length);
        if (status != KALMIR_OK) return status;
        engine->state = replication_engine(seed, index, length).state();
        return KALMIR_OK;
    });
}

kalmir_status kalmir_replication_start(kalmir_replication* replication, uint64_t seed, uint64_t index,
                                       uint64_t length) {
    return guarded([&] {
        if (replication == nullptr) return KALMIR_INVALID_ARGUMENT;
        const kalmir_status status = replication_status(index, length);
        if (status != KALMIR_OK) return status;
        // All four fields are copied from a C++ ReplicationEngine, so the struct starts exactly
        // where that class does.
        const ReplicationEngine started(seed, index, length);
        replication->engine.state = started.engine().state();
        replication->index = started.index();
        replication->length = started.length();
        replication->used = started.used();
        return KALMIR_OK;
    });
}

kalmir_status kalmir_replication_draw(kalmir_replication* replication, uint32_t* value) {
    if (!valid(replication) || value == nullptr) return KALMIR_INVALID_ARGUMENT;
    // valid() accepts a used-up replication, so the end is tested separately and gets its own
    // status.
    if (replication->used == replication->length) return KALMIR_PAST_LENGTH;
    LehmerEngine copy(replication->engine.state);
    *value = replication->engine.state = copy();
    // A raw draw costs exactly one, so no counting by distance is needed; state and count still
    // have to move together.
    ++replication->used;
    return KALMIR_OK;
}

uint32_t kalmir_shared_state(void) {
    return RandomGenerator::shared_seed;
}

kalmir_status kalmir_shared_state_set(uint32_t state) {
    // The same condition as shared_state_draws(), so a state accepted here can be drawn from. A
    // value above the modulus that is not a multiple of it is stored as given, not reduced.
    if (state % lehmer_modulus == 0) return KALMIR_INVALID_ARGUMENT;
    RandomGenerator::shared_seed = state;
    return KALMIR_OK;
}

void kalmir_shared_state_seed(uint64_t seed) {
    seed_shared_state(seed);
}

kalmir_status kalmir_shared_draw(uint32_t* value) {
    // The state is checked before the engine runs, because the draw changes it in place and could
    // not be taken back.
    if (value == nullptr || !shared_state_draws()) return KALMIR_INVALID_ARGUMENT;
    *value = SharedSeedEngine{}();
    return KALMIR_OK;
}

kalmir_status kalmir_shared_unit_draw(double* value) {
    return guarded([&] {
        if (value == nullptr || !shared_state_draws()) return KALMIR_INVALID_ARGUMENT;
        UniformGenerator source;  // unit_draw: the standard modulus, multiplier and scale
        *value = to_double(source.unit_draw());
        return KALMIR_OK;
    });
}

// The fields are read back from the constructed C++ object and not copied from the arguments, so
// the struct holds whatever the constructor made of them. The other set functions work the same
// way.
kalmir_status kalmir_uniform_set(kalmir_uniform* generator, float first_bound, float second_bound) {
    if (generator == nullptr) return KALMIR_INVALID_ARGUMENT;
    const UniformGenerator made(first_bound, second_bound);
    *generator = {made.lower, made.upper};
    return KALMIR_OK;
}

kalmir_status kalmir_exponential_set(kalmir_exponential* generator, float mean) {
    if (generator == nullptr) return KALMIR_INVALID_ARGUMENT;
    const ExponentialGenerator made(mean);
    *generator = {made.mean};
    return KALMIR_OK;
}

kalmir_status kalmir_normal_set(kalmir_normal* generator, float mean, float std_dev) {
    if (generator == nullptr) return KALMIR_INVALID_ARGUMENT;
    const NormalGenerator made(mean, std_dev);
    *generator = {made.mean, made.std_dev};
    return KALMIR_OK;
}

kalmir_status kalmir_erlang_set(kalmir_erlang* generator, float mean, int16_t order) {
    if (generator == nullptr) return KALMIR_INVALID_ARGUMENT;
    // The order kept in the struct is later used to count draws, so it has to be the constructor's
    // and not the raw argument.
    const ErlangGenerator made(mean, order);
    *generator = {made.mean, made.order};
    return KALMIR_OK;
}

kalmir_status kalmir_constant_set(kalmir_constant* generator, float value) {
    if (generator == nullptr) return KALMIR_INVALID_ARGUMENT;
    const ConstantGenerator made(value);
    *generator = {made.value};
    return KALMIR_OK;
}

// The draws and fills of each generator, by source and type: the same
// templates for all five.
#define KALMIR_C_DRAWS_OF_TYPE(G, T, NAME)                                                                 \
    kalmir_status kalmir_##G##_draw_##NAME(const kalmir_##G* generator, kalmir_engine* engine, T* value) { \
        return draw(generator, engine, value);                                                             \
    }                                                                                                      \
    kalmir_status kalmir_##G##_draw_replication_##NAME(const kalmir_##G* generator,                        \
                                                       kalmir_replication* replication, T* value) {        \
        return draw(generator, replication, value);                                                        \
    }                                                                                                      \
    kalmir_status kalmir_##G##_draw_shared_##NAME(const kalmir_##G* generator, T* value) {                 \
        return draw_shared(generator, value);                                                              \
    }
// T serves both as the type and as the end of the name, which works for one-word types such as
// float. For uniform and float this defines kalmir_uniform_fill_float,
// kalmir_uniform_fill_replication_float and kalmir_uniform_fill_shared_float.
#define KALMIR_C_FILLS_OF_TYPE(G, T)                                                                   \
    kalmir_status kalmir_##G##_fill_##T(const kalmir_##G* generator, kalmir_engine* engine, T* values, \
                                        size_t count) {                                                \
        return fill(generator, engine, values, count);                                                 \
    }                                                                                                  \
    kalmir_status kalmir_##G##_fill_replication_##T(                                                   \
        const kalmir_##G* generator, kalmir_replication* replication, T* values, size_t count) {       \
        return fill(generator, replication, values, count);                                            \
    }                                                                                                  \
    kalmir_status kalmir_##G##_fill_shared_##T(const kalmir_##G* generator, T* values, size_t count) { \
        return fill_shared(generator, values, count);                                                  \
    }
// Gives 15 functions a generator: 9 draws, from three sources in three types, and 6 fills. The
// fills come in float and double; extended has single draws only. The third macro argument keeps
// the kalmir_ prefix of the type out of the function names.
#define KALMIR_C_GENERATOR(G)                            \
    KALMIR_C_DRAWS_OF_TYPE(G, float, float)              \
    KALMIR_C_DRAWS_OF_TYPE(G, double, double)            \
    KALMIR_C_DRAWS_OF_TYPE(G, kalmir_extended, extended) \
    KALMIR_C_FILLS_OF_TYPE(G, float)                     \
    KALMIR_C_FILLS_OF_TYPE(G, double)

// The argument is pasted after kalmir_, so each name must match a C struct that has its own
// generator_of and holds overloads. A new generator needs both, and a draws_a_value overload if
// its cost is fixed.
KALMIR_C_GENERATOR(uniform)
KALMIR_C_GENERATOR(exponential)
KALMIR_C_GENERATOR(normal)
KALMIR_C_GENERATOR(erlang)
KALMIR_C_GENERATOR(constant)

#undef KALMIR_C_GENERATOR
#undef KALMIR_C_FILLS_OF_TYPE
#undef KALMIR_C_DRAWS_OF_TYPE

kalmir_status kalmir_integer_text(int32_t value, char* buffer, size_t size, size_t* length) {
    // The view points into the temporary that integer_text returns, which lives until the end of
    // the full expression. Splitting this into two statements would leave the view dangling.
    return guarded([&] { return write_text(integer_text(value).view(), buffer, size, length); });
}

kalmir_status kalmir_real_text(double value, char* buffer, size_t size, size_t* length) {
    // Every double fits in the extended type exactly, so the widening changes no value.
    return guarded([&] { return write_text(real_text(widen(value)).view(), buffer, size, length); });
}

kalmir_status kalmir_real_text_extended(kalmir_extended value, char* buffer, size_t size, size_t* length) {
    // Formats from the full significand, so digits that a double would round away can still count.
    return guarded([&] { return write_text(real_text(extended_of(value)).view(), buffer, size, length); });
}

}  // extern "C"

// --- The Philox source.
namespace kalmir::c_interface {
namespace {

bool valid(const kalmir_philox* engine) {
    // position is the number of words already taken from the counter's block. It starts at 1 and
    // not 0, so a struct of all zeros is refused; block_size means that the block is used up.
    return engine != nullptr && engine->position >= 1 && engine->position <= PhiloxEngine::block_size;
}
bool valid(const kalmir_philox_replication* replication) {
    // The same invariant as the Lehmer replication's: used <= length keeps length - used from
    // wrapping.
    return replication != nullptr && valid(&replication->engine) && replication->length != 0 &&
           replication->used <= replication->length;
}

// The C++ engine of the struct: the engine one counter back, position draws
// on (which computes the counter's block where the position lies inside it).
PhiloxEngine engine_of(const kalmir_philox& engine) {
    // The struct stores no block of random words, so the engine has to be put back in a position
    // from which it works the block out again.
    PhiloxEngine::counter_type counter{engine.counter[0], engine.counter[1], engine.counter[2],
                                       engine.counter[3]};
    // Subtracts 1 from a 256-bit number whose lowest word comes first. The test sees a word's old
    // value: a 0 wraps to 2^64 - 1 and the borrow goes on, while anything else ends the loop. {0,
    // 5, 0, 0} becomes {2^64 - 1, 4, 0, 0}, and a counter of four zeros wraps to all ones.
    for (std::uint64_t& word : counter) {
        if (word-- != 0) break;
    }
    PhiloxEngine cxx({engine.key[0], engine.key[1]}, counter);
    // With a position of 3 this passes over three words of the stored counter's block, so the next
    // draw is the fourth.
    cxx.discard(engine.position);
    return cxx;
}

// The reverse of engine_of. Key, counter and position are enough to resume, so every function that
// moves an engine must end with this call or its draws would repeat.
void store(const PhiloxEngine& cxx, kalmir_philox& engine) {
    std::memcpy(engine.key, cxx.key().data(), sizeof engine.key);
    std::memcpy(engine.counter, cxx.counter().data(), sizeof engine.counter);
    engine.position = cxx.position();
}

}  // namespace
}  // namespace kalmir::c_interface

kalmir_status kalmir_philox_seed(kalmir_philox* engine, uint64_t seed) {
    if (engine == nullptr) return KALMIR_INVALID_ARGUMENT;
    store(PhiloxEngine(seed), *engine);
    return KALMIR_OK;
}

kalmir_status kalmir_philox_seed_key(kalmir_philox* engine, const uint64_t key[2],
                                     const uint64_t counter[4]) {
    // An array parameter is just a pointer in C and C++, so the lengths 2 and 4 are up to the
    // caller; a null key can be refused, a short one cannot be noticed.
    if (engine == nullptr || key == nullptr) return KALMIR_INVALID_ARGUMENT;
    PhiloxEngine::counter_type words{};
    // A null counter is allowed and leaves the words at zero.
    if (counter != nullptr) std::memcpy(words.data(), counter, sizeof words);
    store(PhiloxEngine({key[0], key[1]}, words), *engine);
    return KALMIR_OK;
}

kalmir_status kalmir_philox_draw(kalmir_philox* engine, uint64_t* value) {
    if (!valid(engine) || value == nullptr) return KALMIR_INVALID_ARGUMENT;
    // Each call rebuilds the engine, block included. Callers who want many raw values save that
    // work with kalmir_philox_fill, which rebuilds it once.
    PhiloxEngine cxx = engine_of(*engine);
    *value = cxx();
    store(cxx, *engine);
    return KALMIR_OK;
}

kalmir_status kalmir_philox_fill(kalmir_philox* engine, uint64_t* values, size_t count) {
    if (!valid(engine) || (values == nullptr && count != 0)) return KALMIR_INVALID_ARGUMENT;
    PhiloxEngine cxx = engine_of(*engine);
    // An empty request, which may come with a null pointer, skips the fill; the store below then
    // writes back the same position.
    if (count != 0) cxx.fill(std::span<std::uint64_t>(values, count));
    store(cxx, *engine);
    return KALMIR_OK;
}

// Takes one raw value from the engine, as kalmir_philox_draw does, and hands over its unit draw as
// extended bits, unrounded.
kalmir_status kalmir_philox_unit_draw_extended(kalmir_philox* engine, kalmir_extended* value) {
    if (!valid(engine) || value == nullptr) return KALMIR_INVALID_ARGUMENT;
    PhiloxEngine cxx = engine_of(*engine);
    *value = bits_of(unit_draw_of_raw(cxx()));
    store(cxx, *engine);
    return KALMIR_OK;
}

kalmir_status kalmir_philox_discard(kalmir_philox* engine, uint64_t count) {
    if (!valid(engine)) return KALMIR_INVALID_ARGUMENT;
    PhiloxEngine cxx = engine_of(*engine);
    // No block needs to be kept in step here: the struct records just the new counter and
    // position.
    cxx.discard(count);
    store(cxx, *engine);
    return KALMIR_OK;
}

kalmir_status kalmir_philox_distance(const kalmir_philox* to, const kalmir_philox* from, uint64_t* distance) {
    if (!valid(to) || !valid(from) || distance == nullptr) return KALMIR_INVALID_ARGUMENT;
    // Has its own handler instead of guarded(), which would report a std::out_of_range as
    // KALMIR_PAST_PERIOD; here each exception means that the two engines cannot be compared.
    try {
        *distance = engine_of(*to) - engine_of(*from);
    } catch (...) {
        return KALMIR_INVALID_ARGUMENT;  // other keys, behind, or too far ahead
    }
    return KALMIR_OK;
}

kalmir_status kalmir_philox_text(const kalmir_philox* engine, char* buffer, size_t size, size_t* length) {
    if (!valid(engine)) return KALMIR_INVALID_ARGUMENT;
    return guarded([&] {
        std::ostringstream out;
        out << engine_of(*engine);
        // The string from out.str() is a temporary that lives through this call, long enough for
        // write_text to copy it.
        return write_text(out.str(), buffer, size, length);
    });
}

kalmir_status kalmir_philox_read_text(kalmir_philox* engine, const char* text) {
    return guarded([&] {
        if (engine == nullptr || text == nullptr) return KALMIR_INVALID_ARGUMENT;
        std::istringstream in{std::string(text)};
        // Read into a local engine, as for the Lehmer text, so the caller's engine changes only
        // once the whole text has been accepted.
        PhiloxEngine read;
        if (!(in >> read)) return KALMIR_INVALID_ARGUMENT;
        in >> std::ws;  // what may follow the numbers: white space only
        if (!in.eof()) return KALMIR_INVALID_ARGUMENT;
        store(read, *engine);
        return KALMIR_OK;
    });
}

kalmir_status kalmir_philox_replication_start(kalmir_philox_replication* replication, const uint64_t key[2],
                                              uint64_t index, uint64_t length) {
    // Unlike the Lehmer start there is no check of the index against a period, so
    // KALMIR_PAST_PERIOD is not a result here.
    if (replication == nullptr || key == nullptr || length == 0) return KALMIR_INVALID_ARGUMENT;
    store(philox_replication_engine(PhiloxEngine::key_type{key[0], key[1]}, index), replication->engine);
    replication->index = index;
    replication->length = length;
    replication->used = 0;
    return KALMIR_OK;
}

kalmir_status kalmir_philox_replication_draw(kalmir_philox_replication* replication, uint64_t* value) {
    if (!valid(replication) || value == nullptr) return KALMIR_INVALID_ARGUMENT;
    // Tested before the engine is rebuilt, so a used-up replication costs no block and keeps its
    // position.
    if (replication->used == replication->length) return KALMIR_PAST_LENGTH;
    PhiloxEngine cxx = engine_of(replication->engine);
    *value = cxx();
    // Reached only when at least one draw was left, so the increment below cannot take used past
    // length.
    store(cxx, replication->engine);
    ++replication->used;
    return KALMIR_OK;
}

// --- The generators over the Philox source.
namespace kalmir::c_interface {
namespace {

// The variate or fill of the generator's own next(engine) and fill (not
// through the vtable), on a copy of the engine, given back only on success.
template <class CGenerator, class T>
kalmir_status draw_philox(const CGenerator* generator, kalmir_philox* engine, T* value) {
    // Covers the rebuilding of the engine as well as the draw; an exception from either leaves the
    // struct as it was.
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(engine) || value == nullptr) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        PhiloxEngine copy = engine_of(*engine);
        // The conversion comes before the store, so the engine does not move on for a value that
        // was never delivered.
        const T result = as<T>(next_of(cxx, copy));
        store(copy, *engine);
        *value = result;
        return KALMIR_OK;
    });
}

// A replication's variate or fill: the draws it took are the engines'
// distance, kept only where they stay within what is left of the length.
template <class CGenerator, class Draws>
kalmir_status counted(const CGenerator* generator, kalmir_philox_replication* replication, Draws draws) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(replication)) return KALMIR_INVALID_ARGUMENT;
        auto cxx = generator_of(*generator);
        const PhiloxEngine before = engine_of(replication->engine);
        PhiloxEngine copy = before;
        if (!draws(cxx, copy)) return KALMIR_INVALID_ARGUMENT;
        // Works for every generator, the normal's varying cost included, so no table of draws per
        // value is needed here. If the distance throws, guarded() turns that into a status and the
        // replication stays as it was.
        const std::uint64_t taken = copy - before;
        // Comparing with what is left avoids adding taken to used, a sum that could overflow. With
        // a length of 10 and 8 used, a variate that took 2 draws passes and one that took 3 is
        // refused.
        if (taken > replication->length - replication->used) return KALMIR_PAST_LENGTH;
        store(copy, replication->engine);
        replication->used += taken;
        return KALMIR_OK;
    });
}

template <class CGenerator, class T>
kalmir_status draw_philox(const CGenerator* generator, kalmir_philox_replication* replication, T* value) {
    T result{};
    const kalmir_status status = counted(generator, replication, [&](auto& cxx, PhiloxEngine& engine) {
        // The null test sits inside the callable because counted() knows nothing of the output. It
        // runs before the draw.
        if (value == nullptr) return false;
        result = as<T>(next_of(cxx, engine));
        return true;
    });
    // Written after the count has been accepted, so a draw that ran past the length does not show
    // its value.
    if (status == KALMIR_OK) *value = result;
    return status;
}

template <class CGenerator, class T>
kalmir_status fill_philox(const CGenerator* generator, kalmir_philox* engine, T* values, std::size_t count) {
    return guarded([&] {
        if (generator == nullptr || !holds(*generator) || !valid(engine) || !valid_array(values, count)) {
            return KALMIR_INVALID_ARGUMENT;
        }
        auto cxx = generator_of(*generator);
        PhiloxEngine copy = engine_of(*engine);
        // Writes straight into the caller's array; if it throws, the engine is unchanged but the
        // array may be partly filled.
        fill_of(cxx, copy, std::span<T>(values, count));
        store(copy, *engine);
        return KALMIR_OK;
    });
}

template <class CGenerator, class T>
kalmir_status fill_philox(const CGenerator* generator, kalmir_philox_replication* replication, T* values,
                          std::size_t count) {
    // The values go into the caller's array before counted() compares the draws with the length.
    // After KALMIR_PAST_LENGTH the array has therefore been overwritten, for generators of fixed
    // cost too, while the replication is unchanged.
    return counted(generator, replication, [&](auto& cxx, PhiloxEngine& engine) {
        if (!valid_array(values, count)) return false;
        fill_of(cxx, engine, std::span<T>(values, count));
        return true;
    });
}

}  // namespace
}  // namespace kalmir::c_interface

extern "C" {

// Both functions call draw_philox, and the type of the second pointer selects the engine's or the
// replication's overload.
#define KALMIR_C_PHILOX_DRAWS_OF_TYPE(G, T, NAME)                                                     \
    kalmir_status kalmir_##G##_draw_philox_##NAME(const kalmir_##G* generator, kalmir_philox* engine, \
                                                  T* value) {                                         \
        return draw_philox(generator, engine, value);                                                 \
    }                                                                                                 \
    kalmir_status kalmir_##G##_draw_philox_replication_##NAME(                                        \
        const kalmir_##G* generator, kalmir_philox_replication* replication, T* value) {              \
        return draw_philox(generator, replication, value);                                            \
    }
// As with the Lehmer fills, T is pasted into the name, so it has to be a single word.
#define KALMIR_C_PHILOX_FILLS_OF_TYPE(G, T)                                                             \
    kalmir_status kalmir_##G##_fill_philox_##T(const kalmir_##G* generator, kalmir_philox* engine,      \
                                               T* values, size_t count) {                               \
        return fill_philox(generator, engine, values, count);                                           \
    }                                                                                                   \
    kalmir_status kalmir_##G##_fill_philox_replication_##T(                                             \
        const kalmir_##G* generator, kalmir_philox_replication* replication, T* values, size_t count) { \
        return fill_philox(generator, replication, values, count);                                      \
    }
// Gives 10 functions a generator: 6 draws, from two sources in three types, and 4 fills in float
// and double. There is no shared form, since the shared state is a Lehmer state.
#define KALMIR_C_PHILOX_GENERATOR(G)                            \
    KALMIR_C_PHILOX_DRAWS_OF_TYPE(G, float, float)              \
    KALMIR_C_PHILOX_DRAWS_OF_TYPE(G, double, double)            \
    KALMIR_C_PHILOX_DRAWS_OF_TYPE(G, kalmir_extended, extended) \
    KALMIR_C_PHILOX_FILLS_OF_TYPE(G, float)                     \
    KALMIR_C_PHILOX_FILLS_OF_TYPE(G, double)

// The list has to name the same generators as the Lehmer one above if both sources are to offer
// the same set.
KALMIR_C_PHILOX_GENERATOR(uniform)
KALMIR_C_PHILOX_GENERATOR(exponential)
KALMIR_C_PHILOX_GENERATOR(normal)
KALMIR_C_PHILOX_GENERATOR(erlang)
KALMIR_C_PHILOX_GENERATOR(constant)

#undef KALMIR_C_PHILOX_GENERATOR
#undef KALMIR_C_PHILOX_FILLS_OF_TYPE
#undef KALMIR_C_PHILOX_DRAWS_OF_TYPE

}  // extern "C"

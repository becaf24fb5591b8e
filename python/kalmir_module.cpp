// SPDX-License-Identifier: MIT
// The Python module kalmir: the library's engine, its replications, its
// generators and its shared state, in numpy's style. A draw without size
// gives the library's extended value as numpy.longdouble; a draw of size
// variates gives a numpy array of float32 (the default) or float64, each value
// the extended variate rounded once, filled with the GIL released, a block at
// a time so that a signal interrupts a long fill. The module links the static
// library, whose fills a shared libkalmir does not export, and so has a
// shared state of its own, seeded from the clock's second when the module is
// loaded, as a program's is.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "random/distribution_generators.h"
#include "random/drawing/unit_sources.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"
#include "random/version.h"

namespace py = pybind11;

namespace {

// Storage pybind11 allocates for an object whose __init__ never ran
// (LehmerEngine.__new__(LehmerEngine), a pickle's NEWOBJ without arguments)
// comes from the class's operator new: zeroed, so that `constructed` reads
// false there and every method refuses the object before touching the rest.
struct ZeroedStorage {
    static void* operator new(std::size_t size) {
        void* storage = ::operator new(size);
        std::memset(storage, 0, size);
        return storage;
    }
    static void operator delete(void* storage) noexcept { ::operator delete(storage); }
};

// An engine of Python's: the library's engine and the lock of whoever draws
// from it, as a fill runs without the GIL (numpy's bit generators keep a lock
// alike). A timed mutex, so that a wait for it can stop to look for signals.
struct Engine : ZeroedStorage {
    kalmir::LehmerEngine engine;
    std::timed_mutex lock;
    bool constructed;

    explicit Engine(kalmir::LehmerEngine e) : engine(e), constructed(true) {}
    Engine(const Engine& other) : engine(other.engine), constructed(true) {}
    Engine& operator=(const Engine&) = delete;
};

// A replication that keeps to its length, as kalmir::ReplicationEngine: the
// engine of replication_engine(seed, index, length) and the count of draws
// made. Kept here as an engine and a count rather than as the C++ class, so
// that a fill moves it by the fill's draws at once and a pickle rebuilds it
// from the count in O(log count).
struct Replication : ZeroedStorage {
    kalmir::LehmerEngine engine;
    std::uint32_t seed;  // the base seed as its state, LehmerEngine(seed).state()
    std::uint64_t index;
    std::uint64_t length;
    std::uint64_t used;
    std::timed_mutex lock;
    bool constructed;

    Replication(std::uint64_t base_seed, std::uint64_t replication, std::uint64_t stream_length,
                std::uint64_t draws_made)
        : engine(kalmir::replication_engine(base_seed, replication, stream_length)),
          seed(kalmir::LehmerEngine(base_seed).state()),
          index(replication),
          length(stream_length),
          used(draws_made),
          constructed(true) {
        engine.discard(draws_made);
    }
    Replication(const Replication& other)
        : engine(other.engine),
          seed(other.seed),
          index(other.index),
          length(other.length),
          used(other.used),
          constructed(true) {}
    Replication& operator=(const Replication&) = delete;
};

// The lock of the shared state, for the same reason.
std::timed_mutex shared_state_lock;

// The Python exception of a replication that would run past its length, and
// of replications that would run past the period: a ValueError, as numpy
// raises for a count out of range, and an IndexError, what the module raised
// before, so that either except clause takes it (numpy's AxisError is both
// too).
PyObject* overrun_error = nullptr;

[[noreturn]] void throw_overrun(const std::string& message) {
    PyErr_SetString(overrun_error, message.c_str());
    throw py::error_already_set();
}

[[noreturn]] void replication_overrun(const Replication& replication) {
    throw_overrun("replication " + std::to_string(replication.index) + " of " +
                  std::to_string(replication.length) + " draws runs past its length, " +
                  std::to_string(replication.used) + " draws made");
}

// The thread that signal handlers run in: only there can a signal raise, so
// only there does a fill stop to look for one.
unsigned long main_thread = 0;

bool in_main_thread() {
    return PyThread_get_thread_ident() == main_thread;
}

void check_signals() {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// The lock of a draw: at once where it is free, else waiting without the GIL,
// so that the thread that holds it can take the GIL back when its fill ends;
// the wait looks for signals every 20 ms, so that Ctrl-C stops it.
std::unique_lock<std::timed_mutex> lock_for_draw(std::timed_mutex& lock) {
    std::unique_lock<std::timed_mutex> held(lock, std::try_to_lock);
    while (!held.owns_lock()) {
        {
            const py::gil_scoped_release release;
            (void)held.try_lock_for(std::chrono::milliseconds(20));
        }
        if (!held.owns_lock()) check_signals();
    }
    return held;
}

std::string type_name(const py::handle& value) {
    return std::string(py::str(py::type::handle_of(value).attr("__name__")));
}

// An argument as a message shows it: its str(), cut short (an int of 10**400
// has 401 digits, and one of more than 4300 has no str() at all).
std::string text_of(const py::handle& value) {
    std::string text;
    try {
        text = std::string(py::str(value));
    } catch (const py::error_already_set&) {
        return "a " + type_name(value);
    }
    return text.size() > 40 ? text.substr(0, 20) + "..." + text.substr(text.size() - 8) : text;
}

// An object never constructed, refused with the ValueError Python's own
// classes give for one (io's "I/O operation on uninitialized object").
template <class Object>
Object& constructed(Object& object, const char* class_name) {
    if (!object.constructed) {
        throw py::value_error(std::string("uninitialised kalmir.") + class_name +
                              ": made by __new__ without " + "__init__; make one with kalmir." + class_name +
                              "(...)");
    }
    return object;
}
Engine& checked(Engine& engine) {
    return constructed(engine, "LehmerEngine");
}
Replication& checked(Replication& replication) {
    return constructed(replication, "ReplicationEngine");
}

// An integer argument as a Python int: anything with __index__ (int,
// numpy's integers; not float). What __index__ raises passes on as it is.
py::object integer_of(const py::handle& value, const char* name) {
    if (PyIndex_Check(value.ptr()) == 0) {
        throw py::type_error(std::string(name) + " must be an integer, not " + type_name(value));
    }
    PyObject* const index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(index);
}

// An integer argument from 0 to max.
std::uint64_t whole_number(const py::handle& value, const char* name, std::uint64_t max) {
    const py::object index = integer_of(value, name);
    const auto too_large = [&] {
        return py::value_error(std::string(name) +
                               (max == std::numeric_limits<std::uint64_t>::max()
                                    ? std::string(" must be below 2**64")
                                    : " must be at most " + std::to_string(max)) +
                               ", not " + text_of(index));
    };
    int overflow = 0;
    const long long small = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow < 0 || (overflow == 0 && small < 0)) {
        throw py::value_error(std::string(name) + " must be non-negative, not " + text_of(index));
    }
    std::uint64_t result = static_cast<std::uint64_t>(small);
    if (overflow > 0) {
        result = PyLong_AsUnsignedLongLong(index.ptr());
        if (PyErr_Occurred() != nullptr) {
            PyErr_Clear();
            throw too_large();
        }
    }
    if (result > max) throw too_large();
    return result;
}

// A real parameter, stored by the library in single precision: a number
// (anything with __float__ or __index__), finite and within float's range.
// What __float__ or __index__ raises passes on as it is; an int too large for
// a double is out of range, as a float beyond single precision's is.
float single(const py::handle& number, const char* name) {
    PyObject* const object = number.ptr();
    const PyNumberMethods* const methods = Py_TYPE(object)->tp_as_number;
    if (PyFloat_Check(object) == 0 &&
        (methods == nullptr || (methods->nb_float == nullptr && methods->nb_index == nullptr))) {
        throw py::type_error(std::string(name) + " must be a real number, not " + type_name(number));
    }
    const auto out_of_range = [&] {
        return py::value_error(std::string(name) +
                               " must be a finite number within single precision's range "
                               "(|x| <= 3.4028235e+38), not " +
                               text_of(number));
    };
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred() != nullptr) {
        if (PyLong_Check(object) != 0 && PyErr_ExceptionMatches(PyExc_OverflowError) != 0) {
            PyErr_Clear();
            throw out_of_range();
        }
        throw py::error_already_set();
    }
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) throw out_of_range();
    return static_cast<float>(value);
}

// The Erlang order, a 16-bit integer of the library's: an order <= 0 means 1.
std::int16_t order_of(const py::handle& value) {
    const py::object index = integer_of(value, "order");
    int overflow = 0;
    const long long order = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || order < INT16_MIN || order > INT16_MAX) {
        throw py::value_error("order must be from -32768 to 32767 (<= 0 means 1), not " + text_of(index));
    }
    return static_cast<std::int16_t>(order);
}

// The shape a size gives, numpy's rule: an integer, or a tuple or list of them.
std::vector<py::ssize_t> shape_of(const py::handle& size) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<py::ssize_t>::max());
    std::vector<py::ssize_t> shape;
    if (py::isinstance<py::tuple>(size) || py::isinstance<py::list>(size)) {
        for (const py::handle dimension : size) {
            shape.push_back(static_cast<py::ssize_t>(whole_number(dimension, "size", largest)));
        }
    } else if (PyIndex_Check(size.ptr()) != 0) {
        shape.push_back(static_cast<py::ssize_t>(whole_number(size, "size", largest)));
    } else {
        throw py::type_error("size must be an integer or a tuple or list of integers, not " +
                             type_name(size));
    }
    return shape;
}

std::string shape_text(const std::vector<py::ssize_t>& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(shape[i]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

// An extended value as numpy.longdouble. Where long double is the x87 format
// that is the value itself; where it is IEEE binary128 (aarch64, s390x,
// riscv64) the 64-bit significand and 15-bit exponent fit it exactly; where
// it is IBM double-double (ppc64el) every finite value within double's range
// does, which holds all the generators give from float parameters.
long double to_long_double(kalmir::extended value) {
#if KALMIR_EXTENDED_IN_SOFTWARE
    const std::uint16_t sign_exponent = value.sign_exponent();
    const std::uint64_t significand = value.significand();
    const int exponent = sign_exponent & 0x7FFF;
    long double magnitude = 0;
    if (exponent == 0x7FFF) {
        magnitude = (significand << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                            : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // A denormal (exponent field 0) has the scale of exponent field 1.
        magnitude =
            std::ldexp(static_cast<long double>(significand), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    }
    return (sign_exponent & 0x8000) != 0 ? -magnitude : magnitude;
#else
    return value;
#endif
}

// A numpy scalar of T holding value.
template <class T>
py::object scalar_of(T value) {
    py::array_t<T> holder(1);
    holder.mutable_at(0) = value;
    return holder[py::int_(0)];
}

// The precision of an array, or of a single draw given a dtype.
enum class Precision { extended, single, double_ };

// What a draw gives: one value (no size, no out) or an array to fill.
struct Request {
    Precision precision = Precision::extended;
    std::optional<py::array> array;  // empty: one value
};

Precision precision_of_dtype(const py::handle& dtype) {
    py::dtype type;
    try {
        type = py::dtype::from_args(py::reinterpret_borrow<py::object>(dtype));
    } catch (const py::error_already_set&) {
        throw py::type_error("dtype must be numpy.float32 or numpy.float64, not " + text_of(dtype));
    }
    if (type.equal(py::dtype::of<float>())) return Precision::single;
    if (type.equal(py::dtype::of<double>())) return Precision::double_;
    throw py::type_error("dtype must be numpy.float32 or numpy.float64, not " +
                         std::string(py::str(type.attr("name"))));
}

// size, dtype and out checked, all before anything is drawn: numpy's rules
// (out's shape stands for size, and must match it where both are given; out
// is of the dtype where that is given too).
Request request_of(const py::handle& size, const py::handle& dtype, const py::handle& out) {
    Request request;
    if (!dtype.is_none()) request.precision = precision_of_dtype(dtype);
    std::optional<std::vector<py::ssize_t>> shape;
    if (!size.is_none()) shape = shape_of(size);
    if (!out.is_none()) {
        if (!py::isinstance<py::array>(out)) {
            throw py::type_error("out must be a numpy.ndarray, not " + type_name(out));
        }
        auto array = py::reinterpret_borrow<py::array>(out);
        Precision of_out = Precision::extended;
        if (array.dtype().equal(py::dtype::of<float>())) of_out = Precision::single;
        if (array.dtype().equal(py::dtype::of<double>())) of_out = Precision::double_;
        const std::string name = py::str(array.dtype().attr("name"));
        if (of_out == Precision::extended) {
            throw py::type_error("out must be an array of float32 or float64, not " + name);
        }
        if (request.precision != Precision::extended && request.precision != of_out) {
            throw py::type_error(std::string("out is an array of ") + name + " where dtype is " +
                                 (request.precision == Precision::single ? "float32" : "float64"));
        }
        if (!array.writeable()) throw py::value_error("out must be writeable");
        if ((array.flags() & py::array::c_style) == 0) throw py::value_error("out must be C-contiguous");
        const std::vector<py::ssize_t> out_shape(array.shape(), array.shape() + array.ndim());
        if (shape && *shape != out_shape) {
            throw py::value_error("size " + shape_text(*shape) + " does not match out's shape " +
                                  shape_text(out_shape));
        }
        request.precision = of_out;
        request.array = std::move(array);
    } else if (shape) {
        if (request.precision == Precision::double_) {
            request.array = py::array_t<double>(*shape);
        } else {
            request.precision = Precision::single;
            request.array = py::array_t<float>(*shape);
        }
    }
    return request;
}

py::object value_of(kalmir::extended value, Precision precision) {
    switch (precision) {
    case Precision::single: return scalar_of(kalmir::to_single(value));
    case Precision::double_: return scalar_of(kalmir::to_double(value));
    case Precision::extended: break;
    }
    return scalar_of(to_long_double(value));
}

// The array fills: one function for each source (an engine, the shared
// state) and each precision, which every array of the module comes from: the
// library's public fills, each value the extended variate rounded once to the
// array's type.
template <class Generator, class Value>
void fill_engine(Generator& generator, kalmir::LehmerEngine& engine, std::span<Value> values) {
    generator.Generator::fill(engine, values);
}
template <class Generator, class Value>
void fill_shared(Generator& generator, std::span<Value> values) {
    generator.Generator::fill(values);
}

// Where the draws come from: the shared state, an engine of Python's or a
// replication.
struct Source {
    Engine* engine = nullptr;
    Replication* replication = nullptr;

    std::timed_mutex& lock() const {
        if (engine != nullptr) return engine->lock;
        if (replication != nullptr) return replication->lock;
        return shared_state_lock;
    }
    // The engine drawn from, nullptr for the shared state.
    kalmir::LehmerEngine* lehmer() const {
        if (engine != nullptr) return &engine->engine;
        if (replication != nullptr) return &replication->engine;
        return nullptr;
    }
};

Source source_of() {
    return Source{};
}
Source source_of(Engine& engine) {
    return Source{&checked(engine), nullptr};
}
Source source_of(Replication& replication) {
    return Source{nullptr, &checked(replication)};
}

// The unit draws a variate takes where that is fixed (the normal's is not:
// 0 here).
std::uint64_t fixed_draws(const kalmir::RandomGenerator& /*generator*/) {
    return 1;
}
std::uint64_t fixed_draws(const kalmir::NormalGenerator& /*generator*/) {
    return 0;
}
std::uint64_t fixed_draws(const kalmir::ErlangGenerator& generator) {
    return static_cast<std::uint64_t>(generator.order);
}

// The draws that lead from one state to the other, counted by stepping: for
// the few of one variate.
std::uint64_t steps_between(kalmir::LehmerEngine from, const kalmir::LehmerEngine& to) {
    std::uint64_t steps = 0;
    for (; from != to; ++steps) from();
    return steps;
}

template <class Generator>
kalmir::extended next_of(Generator& generator, const Source& source) {
    if (source.engine != nullptr) return generator.next(source.engine->engine);
    if (source.replication == nullptr) return generator.next();
    // A replication's variate is drawn from a copy, kept only where it stays
    // within the length.
    Replication& replication = *source.replication;
    kalmir::LehmerEngine engine = replication.engine;
    const kalmir::extended value = generator.next(engine);
    const std::uint64_t draws = steps_between(replication.engine, engine);
    if (draws > replication.length - replication.used) replication_overrun(replication);
    replication.engine = engine;
    replication.used += draws;
    return value;
}

// The values of a fill between two looks for signals: about 2^20 unit draws,
// a millisecond or a few.
std::size_t block_of(std::uint64_t draws_per_value) {
    const std::uint64_t per_value = draws_per_value == 0 ? 3 : draws_per_value;
    return static_cast<std::size_t>(std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / per_value));
}

// An array of variates, with the source's lock held: block after block
// without the GIL, which the main thread takes back between blocks to look
// for signals. On a signal's exception, or a replication's overrun, the source
// is put back where it was before the call and the exception raised: the
// values drawn so far are dropped.
template <class Generator, class T>
void fill_values(Generator& generator, const Source& source, std::span<T> values) {
    kalmir::LehmerEngine* const lehmer = source.lehmer();
    const kalmir::LehmerEngine engine_before = lehmer != nullptr ? *lehmer : kalmir::LehmerEngine();
    const std::uint32_t shared_before = kalmir::RandomGenerator::shared_seed;
    Replication* const replication = source.replication;
    const std::uint64_t per_value = fixed_draws(generator);
    const std::uint64_t used_before = replication != nullptr ? replication->used : 0;
    if (replication != nullptr) {
        // The draws known before the fill, or at least 2 a normal variate.
        const std::uint64_t least = per_value == 0 ? 2 : per_value;
        const std::uint64_t left = replication->length - replication->used;
        if (values.size() > 0 && (least > left || values.size() > left / least)) {
            replication_overrun(*replication);
        }
    }
    const auto restore = [&] {
        if (lehmer != nullptr)
            *lehmer = engine_before;
        else
            kalmir::RandomGenerator::shared_seed = shared_before;
        if (replication != nullptr) replication->used = used_before;
    };
    const bool interruptible = in_main_thread();
    const std::size_t block = block_of(per_value);
    bool overrun = false;
    std::optional<py::gil_scoped_release> release(std::in_place);
    for (std::size_t at = 0; at < values.size();) {
        const std::span<T> run = values.subspan(at, std::min(block, values.size() - at));
        if (lehmer == nullptr) {
            fill_shared(generator, run);
        } else {
            const kalmir::LehmerEngine start = *lehmer;
            fill_engine(generator, *lehmer, run);
            if (replication != nullptr) {
                // A block takes far fewer than the period's draws, so the
                // distance is the count.
                const std::uint64_t draws = per_value != 0 ? per_value * run.size() : *lehmer - start;
                if (draws > replication->length - replication->used) {
                    overrun = true;
                    break;
                }
                replication->used += draws;
            }
        }
        at += run.size();
        if (interruptible && at < values.size()) {
            release.reset();
            if (PyErr_CheckSignals() != 0) {
                restore();
                throw py::error_already_set();
            }
            release.emplace();
        }
    }
    release.reset();
    if (overrun) {
        restore();
        replication_overrun(*replication);
    }
}

// One draw, or an array of the request's precision, filled in blocks.
template <class Generator, class AnySource>
py::object draw(Generator generator, const AnySource& source, const py::handle& size, const py::handle& dtype,
                const py::handle& out) {
    const Request request = request_of(size, dtype, out);
    const auto held = lock_for_draw(source.lock());
    if (!request.array) return value_of(next_of(generator, source), request.precision);
    py::array array = *request.array;
    const auto count = static_cast<std::size_t>(array.size());
    if (request.precision == Precision::double_) {
        fill_values(generator, source, std::span<double>(static_cast<double*>(array.mutable_data()), count));
    } else {
        fill_values(generator, source, std::span<float>(static_cast<float*>(array.mutable_data()), count));
    }
    return array;
}

// The constant generator draws nothing: its array is its value throughout.
template <class AnySource>
py::object draw_constant(kalmir::ConstantGenerator generator, const AnySource& source, const py::handle& size,
                         const py::handle& dtype, const py::handle& out) {
    const Request request = request_of(size, dtype, out);
    if (!request.array) {
        const auto held = lock_for_draw(source.lock());
        return value_of(next_of(generator, source), request.precision);
    }
    py::array array = *request.array;
    if (request.precision == Precision::double_) {
        std::fill_n(static_cast<double*>(array.mutable_data()), array.size(),
                    kalmir::to_double(generator.next()));
    } else {
        std::fill_n(static_cast<float*>(array.mutable_data()), array.size(),
                    kalmir::to_single(generator.next()));
    }
    return array;
}

// A short TypeError for a call that binds to no parameter list (an unknown
// keyword, a missing or surplus argument), in Python's own words, in place
// of pybind11's list of the signatures: an overload that takes anything,
// defined after the real one.
template <class Target>
void define_refusal(Target& target, const char* name, std::vector<std::string> names, std::size_t required,
                    bool method) {
    target.def(name, [name, names, required, method](const py::args& args, const py::kwargs& kwargs) {
        const std::string function = std::string(name) + "()";
        const std::size_t given = args.size() - (method && args.size() > 0 ? 1 : 0);
        if (given > names.size()) {
            throw py::type_error(function + " takes at most " + std::to_string(names.size()) +
                                 (names.size() == 1 ? " argument (" : " arguments (") +
                                 std::to_string(given) + " given)");
        }
        for (const auto& item : kwargs) {
            const std::string keyword = py::str(item.first);
            const auto at = std::find(names.begin(), names.end(), keyword);
            if (at == names.end()) {
                throw py::type_error(function + " got an unexpected keyword argument '" + keyword + "'");
            }
            if (static_cast<std::size_t>(at - names.begin()) < given) {
                throw py::type_error(function + " got multiple values for argument '" + keyword + "'");
            }
        }
        for (std::size_t i = given; i < required; ++i) {
            if (!kwargs.contains(names[i])) {
                throw py::type_error(function + " missing required argument '" + names[i] + "'");
            }
        }
        throw py::type_error(function + ": invalid arguments");
    });
}

// The signatures help() shows (pybind11's own would say `object` for every
// parameter), and the parameters' text.
const char* const array_arguments =
    "size: int | tuple[int, ...] | list[int] | None = None, dtype: type | str | None = None, "
    "out: numpy.ndarray | None = None";
const char* const returns = " -> numpy.longdouble | numpy.ndarray\n\n";
const char* const array_text =
    "\n\nWithout size or out, one draw: the library's extended value as numpy.longdouble (as the\n"
    "numpy scalar of dtype where that is given). With size (an int, or a tuple or list of ints:\n"
    "the shape), a numpy array of dtype, numpy.float32 (the default) or numpy.float64; with out,\n"
    "a writable C-contiguous float32 or float64 array, its shape standing for size, filled in\n"
    "place and returned. Each value is the extended variate of one draw rounded once to the\n"
    "dtype: float32 may round a uniform value up to upper, float64 never does. A bad size, dtype\n"
    "or out raises TypeError or ValueError naming it, with nothing drawn.";

// A distribution's signature as help() shows it, and its refusal of other
// arguments, for an engine's or a replication's method (method) or a module
// function of the shared state.
std::string distribution_signature(bool method, const char* name, const std::string& parameters) {
    return std::string(name) + "(" + (method ? "self, " : "") + parameters + array_arguments + ")" + returns;
}

template <class Target>
void define_distribution_refusal(Target& target, bool method, const char* name,
                                 std::vector<std::string> names, std::size_t required) {
    names.insert(names.end(), {"size", "dtype", "out"});
    define_refusal(target, name, names, required, method);
}

// unit_draw() of the shared state, an engine or a replication.
py::object unit_draw_from(const Source& source) {
    const auto held = lock_for_draw(source.lock());
    kalmir::UniformGenerator generator;
    if (source.engine == nullptr && source.replication == nullptr) {
        return scalar_of(to_long_double(generator.unit_draw()));
    }
    if (source.replication != nullptr) {
        Replication& replication = *source.replication;
        if (replication.used == replication.length) replication_overrun(replication);
        ++replication.used;
    }
    // The engine's step, the library's own unit source for an engine.
    return scalar_of(to_long_double(kalmir::detail::EngineUnits(*source.lehmer())()));
}

// One step of the source itself, as the shared state's unit_draw scales it
// (unit_draw_doc: the text where the source is not the Lehmer one).
template <class... Self, class Target>
void define_unit_draw(Target& target, const char* unit_draw_doc) {
    constexpr bool method = sizeof...(Self) == 1;
    target.def(
        "unit_draw", [](Self&... self) { return unit_draw_from(source_of(self...)); },
        (unit_draw_doc != nullptr
             ? std::string(unit_draw_doc)
             : std::string("unit_draw(") + (method ? "self" : "") +
                   ") -> numpy.longdouble\n\nOne step of the source: the new state times 2**-31, as "
                   "numpy.longdouble.")
            .c_str());
    define_refusal(target, "unit_draw", {}, 0, method);
}

// The uniform and the exponential distribution: one unit draw a variate.
template <class... Self, class Target>
void define_one_draw_distributions(Target& target) {
    constexpr bool method = sizeof...(Self) == 1;
    const auto signature = [](const char* name, const std::string& parameters) {
        return distribution_signature(method, name, parameters);
    };
    const auto refusal = [&target](const char* name, std::vector<std::string> names, std::size_t required) {
        define_distribution_refusal(target, method, name, std::move(names), required);
    };
    target.def(
        "uniform",
        [](Self&... self, const py::object& lower, const py::object& upper, const py::object& size,
           const py::object& dtype, const py::object& out) {
            return draw(kalmir::UniformGenerator(single(lower, "lower"), single(upper, "upper")),
                        source_of(self...), size, dtype, out);
        },
        py::arg("lower") = 0.0, py::arg("upper") = 10000.0, py::arg("size") = py::none(),
        py::arg("dtype") = py::none(), py::arg("out") = py::none(),
        (signature("uniform", "lower: float = 0.0, upper: float = 10000.0, ") +
         "Uniform variates between the bounds (in either order), one unit draw each: u * (upper - "
         "lower)\n+ lower in extended precision, u the unit draw, below upper." +
         array_text)
            .c_str());
    refusal("uniform", {"lower", "upper"}, 0);
    target.def(
        "exponential",
        [](Self&... self, const py::object& mean, const py::object& size, const py::object& dtype,
           const py::object& out) {
            return draw(kalmir::ExponentialGenerator(single(mean, "mean")), source_of(self...), size, dtype,
                        out);
        },
        py::arg("mean"), py::arg("size") = py::none(), py::arg("dtype") = py::none(),
        py::arg("out") = py::none(),
        (signature("exponential", "mean: float, ") + "Exponential variates of the mean, one unit draw each." +
         array_text)
            .c_str());
    refusal("exponential", {"mean"}, 1);
}

// The normal, the Erlang and the constant distribution: two unit draws an
// attempt, order draws, none.
template <class... Self, class Target>
void define_other_distributions(Target& target) {
    constexpr bool method = sizeof...(Self) == 1;
    const auto signature = [](const char* name, const std::string& parameters) {
        return distribution_signature(method, name, parameters);
    };
    const auto refusal = [&target](const char* name, std::vector<std::string> names, std::size_t required) {
        define_distribution_refusal(target, method, name, std::move(names), required);
    };
    target.def(
        "normal",
        [](Self&... self, const py::object& mean, const py::object& std_dev, const py::object& size,
           const py::object& dtype, const py::object& out) {
            return draw(kalmir::NormalGenerator(single(mean, "mean"), single(std_dev, "std_dev")),
                        source_of(self...), size, dtype, out);
        },
        py::arg("mean"), py::arg("std_dev"), py::arg("size") = py::none(), py::arg("dtype") = py::none(),
        py::arg("out") = py::none(),
        (signature("normal", "mean: float, std_dev: float, ") +
         "Normal variates by the polar method, two unit draws an attempt (8 / pi a variate on average)." +
         array_text)
            .c_str());
    refusal("normal", {"mean", "std_dev"}, 2);
    target.def(
        "erlang",
        [](Self&... self, const py::object& mean, const py::object& order, const py::object& size,
           const py::object& dtype, const py::object& out) {
            return draw(kalmir::ErlangGenerator(single(mean, "mean"), order_of(order)), source_of(self...),
                        size, dtype, out);
        },
        py::arg("mean"), py::arg("order"), py::arg("size") = py::none(), py::arg("dtype") = py::none(),
        py::arg("out") = py::none(),
        (signature("erlang", "mean: float, order: int, ") +
         "Erlang variates: the single-precision sum of order exponential variates of mean mean / order\n"
         "(an order <= 0 means 1), order unit draws each." +
         array_text)
            .c_str());
    refusal("erlang", {"mean", "order"}, 2);
    target.def(
        "constant",
        [](Self&... self, const py::object& value, const py::object& size, const py::object& dtype,
           const py::object& out) {
            return draw_constant(kalmir::ConstantGenerator(single(value, "value")), source_of(self...), size,
                                 dtype, out);
        },
        py::arg("value"), py::arg("size") = py::none(), py::arg("dtype") = py::none(),
        py::arg("out") = py::none(),
        (signature("constant", "value: float, ") + "The value (<= 0 means 1) every time, without a draw." +
         array_text)
            .c_str());
    refusal("constant", {"value"}, 1);
}

// The distributions, the same for an engine or a replication (Self: the
// method's self) and for the shared state (no Self: the module's functions).
// unit_draw_doc: unit_draw's text where it is not the Lehmer source's.
template <class... Self, class Target>
void define_distributions(Target& target, const char* unit_draw_doc = nullptr) {
    define_unit_draw<Self...>(target, unit_draw_doc);
    define_one_draw_distributions<Self...>(target);
    define_other_distributions<Self...>(target);
}

kalmir::LehmerEngine engine_for_state(const py::handle& state) {
    const std::uint64_t value = whole_number(state, "state", kalmir::LehmerEngine::max());
    if (value < kalmir::LehmerEngine::min()) {
        throw py::value_error("state must be from 1 to 2147483646, not 0");
    }
    return kalmir::LehmerEngine(value);
}

constexpr std::uint64_t any_seed = std::numeric_limits<std::uint64_t>::max();

// The engine of replication index, C++'s errors as Python's: ValueError for
// a length of 0, the overrun error past the period.
kalmir::LehmerEngine checked_replication_engine(std::uint64_t seed, std::uint64_t index,
                                                std::uint64_t length) {
    if (length == 0) throw py::value_error("length must be at least 1: the stream length is 0");
    try {
        return kalmir::replication_engine(seed, index, length);
    } catch (const std::out_of_range&) {
        throw_overrun("replication " + std::to_string(index) + " of " + std::to_string(length) +
                      " draws runs past the period of 2147483646 draws");
    }
}

// The state of an object, as a value to read without holding the lock after.
template <class Object>
Object snapshot(Object& object) {
    const auto held = lock_for_draw(checked(object).lock);
    return Object(object);
}

// The engine's state: its construction, the state itself, its draws of
// states and its jumps.
void define_engine_state(py::class_<Engine>& engine) {
    engine.def(py::init([](const py::object& seed) {
                   return Engine(kalmir::LehmerEngine(whole_number(seed, "seed", any_seed)));
               }),
               py::arg("seed") = 1,
               "__init__(self, seed: int = 1) -> None\n\n"
               "The state seed modulo 2**31 - 1, or 1 where that is 0 (std::minstd_rand0's rule).");
    define_refusal(engine, "__init__", {"seed"}, 0, true);
    engine.def_property(
        "state",
        [](Engine& self) {
            const auto held = lock_for_draw(checked(self).lock);
            return self.engine.state();
        },
        [](Engine& self, const py::object& state) {
            checked(self);
            const kalmir::LehmerEngine replacement = engine_for_state(state);
            const auto held = lock_for_draw(self.lock);
            self.engine = replacement;
        },
        "state: int, the current state, 1 to 2**31 - 2: the last one drawn, or the seeded one.");
    engine.def(
        "__call__",
        [](Engine& self) {
            const auto held = lock_for_draw(checked(self).lock);
            return self.engine();
        },
        "__call__(self) -> int\n\nOne step: the new state, 1 to 2**31 - 2.");
    engine.def(
        "random_raw",
        [](Engine& self, const py::object& size) -> py::object {
            checked(self);
            if (size.is_none()) {
                const auto held = lock_for_draw(self.lock);
                return py::int_(self.engine());
            }
            py::array_t<std::uint32_t> states(shape_of(size));
            std::uint32_t* out = states.mutable_data();
            const py::ssize_t count = states.size();
            const auto held = lock_for_draw(self.lock);
            {
                const py::gil_scoped_release release;
                for (py::ssize_t i = 0; i < count; ++i) out[i] = self.engine();
            }
            return states;
        },
        py::arg("size") = py::none(),
        "random_raw(self, size: int | tuple[int, ...] | list[int] | None = None) -> int | numpy.ndarray\n\n"
        "The next states, as numpy.uint32 (size None: one, as int).");
    define_refusal(engine, "random_raw", {"size"}, 0, true);
    engine.def(
        "discard",
        [](Engine& self, const py::object& count) {
            checked(self);
            const std::uint64_t steps = whole_number(count, "count", any_seed);
            const auto held = lock_for_draw(self.lock);
            self.engine.discard(steps);
        },
        py::arg("count"),
        "discard(self, count: int) -> None\n\nAdvances the state by count steps, in O(log count).");
    define_refusal(engine, "discard", {"count"}, 1, true);
}

// The engine as a value: compared, subtracted, copied, pickled and shown.
void define_engine_value(py::class_<Engine>& engine) {
    engine.def(
        "__eq__",
        [](Engine& self, const py::object& other) -> py::object {
            if (!py::isinstance<Engine>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(snapshot(self).engine == snapshot(other.cast<Engine&>()).engine);
        },
        py::is_operator());
    engine.def(
        "__sub__",
        [](Engine& self, const py::object& other) -> py::object {
            if (!py::isinstance<Engine>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::int_(snapshot(self).engine - snapshot(other.cast<Engine&>()).engine);
        },
        py::is_operator(),
        "__sub__(self, other: LehmerEngine) -> int\n\n"
        "self - other: the draws that lead from other's state to self's (0 to 2**31 - 3).");
    engine.attr("__hash__") = py::none();
    const auto copy = [](Engine& self) { return snapshot(self); };
    engine.def("copy", copy,
               "copy(self) -> LehmerEngine\n\nAn engine in the same state, drawing on its own.");
    engine.def("__copy__", copy);
    engine.def(
        "__deepcopy__", [copy](Engine& self, const py::object&) { return copy(self); }, py::arg("memo"));
    // Pickled as the call that rebuilds it, LehmerEngine(state), which every
    // protocol takes (pybind11's own pickling aborts under protocols 0 and 1).
    engine.def("__reduce__", [](const py::object& self) {
        return py::make_tuple(py::type::of(self),
                              py::make_tuple(snapshot(self.cast<Engine&>()).engine.state()));
    });
    engine.def("__repr__", [](Engine& self) -> std::string {
        if (!self.constructed) return "<uninitialised kalmir.LehmerEngine>";
        return "kalmir.LehmerEngine(" + std::to_string(snapshot(self).engine.state()) + ")";
    });
}

void define_engine(py::module_& module) {
    py::class_<Engine> engine(module, "LehmerEngine",
                              "LehmerEngine(seed: int = 1)\n\n"
                              "A Lehmer state of your own: the states of std::minstd_rand0 seeded alike.");
    define_engine_state(engine);
    define_engine_value(engine);
    define_distributions<Engine>(engine);
}

// The replication's construction, its fields and its draw of states.
void define_replication_state(py::class_<Replication>& replication) {
    replication.def(py::init([](const py::object& seed, const py::object& index, const py::object& length,
                                const py::object& used) {
                        const std::uint64_t s = whole_number(seed, "seed", any_seed);
                        const std::uint64_t i = whole_number(index, "index", any_seed);
                        const std::uint64_t l = whole_number(length, "length", any_seed);
                        const std::uint64_t u = whole_number(used, "used", any_seed);
                        (void)checked_replication_engine(s, i, l);
                        if (u > l) {
                            throw py::value_error("used must be at most the length " + std::to_string(l) +
                                                  ", not " + std::to_string(u));
                        }
                        return Replication(s, i, l, u);
                    }),
                    py::arg("seed"), py::arg("index"), py::arg("length"), py::arg("used") = 0,
                    "__init__(self, seed: int, index: int, length: int, used: int = 0) -> None\n\n"
                    "ValueError for a length of 0, kalmir.OverrunError where (index + 1) * length is more "
                    "than the\nperiod of 2**31 - 2 draws.");
    define_refusal(replication, "__init__", {"seed", "index", "length", "used"}, 3, true);
    const auto read = [&replication](const char* name, std::uint64_t (*field)(const Replication&),
                                     const char* doc) {
        replication.def_property_readonly(
            name, [field](Replication& self) { return field(snapshot(self)); }, doc);
    };
    read(
        "used", [](const Replication& r) { return r.used; }, "used: int, the draws made, 0 to length.");
    read(
        "length", [](const Replication& r) { return r.length; },
        "length: int, the draws the replication may make.");
    read(
        "index", [](const Replication& r) { return r.index; },
        "index: int, the replication's place in the run.");
    read(
        "seed", [](const Replication& r) { return std::uint64_t{r.seed}; },
        "seed: int, the base seed, as its state (seed modulo 2**31 - 1, or 1 for 0).");
    replication.def_property_readonly(
        "engine", [](Replication& self) { return Engine(snapshot(self).engine); },
        "engine: LehmerEngine, a copy of the replication's engine now.");
    replication.def(
        "__call__",
        [](Replication& self) {
            const auto held = lock_for_draw(checked(self).lock);
            if (self.used == self.length) replication_overrun(self);
            ++self.used;
            return self.engine();
        },
        "__call__(self) -> int\n\nOne draw: the new state, 1 to 2**31 - 2.");
}

// The replication as a value: compared, copied, pickled and shown.
void define_replication_value(py::class_<Replication>& replication) {
    replication.def(
        "__eq__",
        [](Replication& self, const py::object& other) -> py::object {
            if (!py::isinstance<Replication>(other)) {
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            }
            const Replication a = snapshot(self);
            const Replication b = snapshot(other.cast<Replication&>());
            return py::bool_(a.seed == b.seed && a.index == b.index && a.length == b.length &&
                             a.used == b.used);
        },
        py::is_operator());
    replication.attr("__hash__") = py::none();
    const auto copy = [](Replication& self) { return snapshot(self); };
    replication.def(
        "copy", copy,
        "copy(self) -> ReplicationEngine\n\nA replication in the same state, drawing on its own.");
    replication.def("__copy__", copy);
    replication.def(
        "__deepcopy__", [copy](Replication& self, const py::object&) { return copy(self); }, py::arg("memo"));
    replication.def("__reduce__", [](const py::object& self) {
        const Replication r = snapshot(self.cast<Replication&>());
        return py::make_tuple(py::type::of(self), py::make_tuple(r.seed, r.index, r.length, r.used));
    });
    replication.def("__repr__", [](Replication& self) -> std::string {
        if (!self.constructed) return "<uninitialised kalmir.ReplicationEngine>";
        const Replication r = snapshot(self);
        return "kalmir.ReplicationEngine(" + std::to_string(r.seed) + ", " + std::to_string(r.index) + ", " +
               std::to_string(r.length) + (r.used == 0 ? "" : ", used=" + std::to_string(r.used)) + ")";
    });
}

// The module's functions that make replications: a run's whole list, and one
// replication's plain engine.
void define_replication_functions(py::module_& module) {
    module.def(
        "replications",
        [](const py::object& seed, const py::object& count, const py::object& length) {
            const std::uint64_t s = whole_number(seed, "seed", any_seed);
            const std::uint64_t n = whole_number(count, "count", kalmir::LehmerEngine::period);
            if (n == 0) throw py::value_error("count must be at least 1, not 0");
            const std::uint64_t l = length.is_none() ? kalmir::LehmerEngine::period / n
                                                     : whole_number(length, "length", any_seed);
            (void)checked_replication_engine(s, n - 1, l);
            py::list list;
            for (std::uint64_t i = 0; i < n; ++i) {
                list.append(Replication(s, i, l, 0));
            }
            return list;
        },
        py::arg("seed"), py::arg("count"), py::arg("length") = py::none(),
        "replications(seed: int, count: int, length: int | None = None) -> list[ReplicationEngine]\n\n"
        "count disjoint replications of the one sequence from seed, ReplicationEngine(seed, i, length)\n"
        "for i from 0 to count - 1: a task each, as numpy's SeedSequence.spawn gives. length defaults\n"
        "to the period's share, (2**31 - 2) // count. kalmir.OverrunError where count * length is more\n"
        "than the period.");
    define_refusal(module, "replications", {"seed", "count", "length"}, 2, false);
    module.def(
        "replication_engine",
        [](const py::object& base_seed, const py::object& index, const py::object& length) {
            return Engine(checked_replication_engine(whole_number(base_seed, "base_seed", any_seed),
                                                     whole_number(index, "index", any_seed),
                                                     whole_number(length, "length", any_seed)));
        },
        py::arg("base_seed"), py::arg("index"), py::arg("length"),
        "replication_engine(base_seed: int, index: int, length: int) -> LehmerEngine\n\n"
        "Replication index of a run of replications of length draws each: LehmerEngine(base_seed) advanced "
        "by\nindex * length draws, a plain engine that checks nothing (ReplicationEngine checks). ValueError "
        "for\na length of 0, kalmir.OverrunError where it would run past the period of 2**31 - 2 draws.");
    define_refusal(module, "replication_engine", {"base_seed", "index", "length"}, 3, false);
}

void define_replication(py::module_& module) {
    py::class_<Replication> replication(
        module, "ReplicationEngine",
        "ReplicationEngine(seed: int, index: int, length: int, used: int = 0)\n\n"
        "Replication index of a run of replications of length draws each, as C++'s\n"
        "kalmir::ReplicationEngine: LehmerEngine(seed) advanced by index * length draws, with the count\n"
        "of draws made (used). A draw that would take a draw past the length raises kalmir.OverrunError\n"
        "(a ValueError), with the replication left as it was. used > 0 gives the replication as it is\n"
        "after so many draws, as repr and pickle write it.");
    define_replication_state(replication);
    define_replication_value(replication);
    define_distributions<Replication>(replication);
    define_replication_functions(module);
}

// The module's documentation, version and exception type.
void define_module_header(py::module_& module) {
    module.doc() =
        "The KALMIR random-variate generators: a Lehmer source (modulus 2**31 - 1, multiplier 7**5) and the\n"
        "uniform, exponential, normal, Erlang and constant generators on it, bit for bit the C++ library's.\n"
        "Draw from an engine of your own (LehmerEngine), from a replication (ReplicationEngine,\n"
        "replications()) or, through the module's functions, from the shared state, which is seeded from\n"
        "the clock's second when the module is loaded (and again in no worker process: see the\n"
        "multiprocessing section of the module's documentation).";
    module.attr("__version__") = KALMIR_VERSION_STRING;

    overrun_error = PyErr_NewExceptionWithDoc(
        "kalmir.OverrunError",
        "A replication that would draw past its length, or replications past the period of 2**31 - 2\n"
        "draws: a ValueError (numpy's type for a count out of range) and an IndexError.",
        py::make_tuple(py::handle(PyExc_ValueError), py::handle(PyExc_IndexError)).release().ptr(), nullptr);
    if (overrun_error == nullptr) throw py::error_already_set();
    module.add_object("OverrunError", py::handle(overrun_error));
}

// The shared state's seeding and reading: the module's functions draw from
// it (define_distributions).
void define_shared_state(py::module_& module) {
    module.def(
        "seed_shared_state",
        [](const py::object& seed) {
            const std::uint64_t value = whole_number(seed, "seed", any_seed);
            const auto held = lock_for_draw(shared_state_lock);
            kalmir::seed_shared_state(value);
        },
        py::arg("seed"),
        "seed_shared_state(seed: int) -> None\n\n"
        "Seeds the shared state by the engine's rule: seed modulo 2**31 - 1, or 1 where that is 0. A clock "
        "second\ns gives the state a program started in that second draws from (for s below 2**32).");
    define_refusal(module, "seed_shared_state", {"seed"}, 1, false);
    module.def(
        "seed_for_clock",
        [](const py::object& second) {
            return kalmir::seed_for_clock(static_cast<std::time_t>(
                whole_number(second, "second", std::numeric_limits<std::time_t>::max())));
        },
        py::arg("second"),
        "seed_for_clock(second: int) -> int\n\n"
        "The shared state a program started at this clock second (since 1970) draws from.");
    define_refusal(module, "seed_for_clock", {"second"}, 1, false);
    module.def(
        "shared_state",
        [] {
            const auto held = lock_for_draw(shared_state_lock);
            return kalmir::RandomGenerator::shared_seed;
        },
        "shared_state() -> int\n\nThe shared state now.");
    define_refusal(module, "shared_state", {}, 0, false);
}

// --- The Philox engine and its replications (random/philox_engine.h), their
// engine methods: kept in one block, apart from the Lehmer source's.

// A Philox engine of Python's: the library's engine and the lock of whoever
// draws from it, as Engine.
struct PhiloxEngineObject : ZeroedStorage {
    kalmir::PhiloxEngine engine;
    std::timed_mutex lock;
    bool constructed;

    explicit PhiloxEngineObject(const kalmir::PhiloxEngine& e) : engine(e), constructed(true) {}
    PhiloxEngineObject(const PhiloxEngineObject& other) : engine(other.engine), constructed(true) {}
    PhiloxEngineObject& operator=(const PhiloxEngineObject&) = delete;
};

// A Philox replication: the C++ class itself, whose draws are counted as
// they are made.
struct PhiloxReplicationObject : ZeroedStorage {
    kalmir::PhiloxReplicationEngine replication;
    std::timed_mutex lock;
    bool constructed;

    explicit PhiloxReplicationObject(const kalmir::PhiloxReplicationEngine& r)
        : replication(r), constructed(true) {}
    PhiloxReplicationObject(const PhiloxReplicationObject& other)
        : replication(other.replication), constructed(true) {}
    PhiloxReplicationObject& operator=(const PhiloxReplicationObject&) = delete;
};

PhiloxEngineObject& checked(PhiloxEngineObject& engine) {
    return constructed(engine, "PhiloxEngine");
}
PhiloxReplicationObject& checked(PhiloxReplicationObject& replication) {
    return constructed(replication, "PhiloxReplicationEngine");
}

// An integer argument from 0 to 2**(64 N) - 1 as its N 64-bit words, low
// first: numpy's reading of an int key or counter.
template <std::size_t N>
std::array<std::uint64_t, N> words_of(const py::handle& value, const char* name) {
    const py::object index = integer_of(value, name);
    const py::int_ zero(0);
    if (PyObject_RichCompareBool(index.ptr(), zero.ptr(), Py_LT) == 1) {
        throw py::value_error(std::string(name) + " must be non-negative, not " + text_of(index));
    }
    const py::object limit = py::int_(1).attr("__lshift__")(64 * N);
    if (PyObject_RichCompareBool(index.ptr(), limit.ptr(), Py_GE) == 1) {
        throw py::value_error(std::string(name) + " must be below 2**" + std::to_string(64 * N) + ", not " +
                              text_of(index));
    }
    const py::object mask = py::int_(std::numeric_limits<std::uint64_t>::max());
    std::array<std::uint64_t, N> words{};
    for (std::size_t i = 0; i < N; ++i) {
        words[i] = index.attr("__rshift__")(64 * i).attr("__and__")(mask).template cast<std::uint64_t>();
    }
    return words;
}

// The words, low first, as one Python int.
template <std::size_t N>
py::object int_of(const std::array<std::uint64_t, N>& words) {
    py::object value = py::int_(0);
    for (std::size_t i = N; i-- > 0;) {
        value = value.attr("__lshift__")(64).attr("__or__")(py::int_(words[i]));
    }
    return value;
}

// The engine of key and counter with `position` values of the counter's
// block drawn (1 to 4): the engine one counter back, position draws on.
kalmir::PhiloxEngine philox_engine_of(const py::handle& key, const py::handle& counter,
                                      const py::handle& position) {
    const auto k = words_of<2>(key, "key");
    auto c = words_of<4>(counter, "counter");
    const std::uint64_t p = whole_number(position, "position", kalmir::PhiloxEngine::block_size);
    if (p == 0) throw py::value_error("position must be from 1 to 4, not 0");
    for (std::uint64_t& word : c) {
        if (word-- != 0) break;
    }
    kalmir::PhiloxEngine engine(k, c);
    engine.discard(p);
    return engine;
}

std::string philox_repr(const kalmir::PhiloxEngine& engine) {
    const std::string position = engine.position() == kalmir::PhiloxEngine::block_size
                                     ? ""
                                     : ", position=" + std::to_string(engine.position());
    return "kalmir.PhiloxEngine(key=" + std::string(py::str(int_of(engine.key()))) +
           ", counter=" + std::string(py::str(int_of(engine.counter()))) + position + ")";
}

kalmir::PhiloxReplicationEngine philox_replication_of(const py::handle& key, const py::handle& index,
                                                      const py::handle& length, const py::handle& used) {
    const auto k = words_of<2>(key, "key");
    const std::uint64_t i = whole_number(index, "index", any_seed);
    const std::uint64_t l = whole_number(length, "length", any_seed);
    const std::uint64_t u = whole_number(used, "used", any_seed);
    if (l == 0) throw py::value_error("length must be at least 1: the stream length is 0");
    if (u > l) {
        throw py::value_error("used must be at most the length " + std::to_string(l) + ", not " +
                              std::to_string(u));
    }
    kalmir::PhiloxReplicationEngine replication(k, i, l);
    if (u != 0) {
        // The replication u draws on, as its checkpoint's text gives it.
        std::istringstream text(std::to_string(k[0]) + ' ' + std::to_string(k[1]) + ' ' + std::to_string(i) +
                                ' ' + std::to_string(l) + ' ' + std::to_string(u));
        text >> replication;
    }
    return replication;
}

void define_philox_engine(py::module_& module) {
    using kalmir::PhiloxEngine;
    py::class_<PhiloxEngineObject> engine(
        module, "PhiloxEngine",
        "PhiloxEngine(key: int = 0, counter: int = 0, position: int = 4)\n\n"
        "A Philox4x64-10 engine, C++'s kalmir::PhiloxEngine: the values of numpy.random.Philox(key=key,\n"
        "counter=counter).random_raw() for the same key (0 to 2**128 - 1) and counter (0 to 2**256 - 1).");
    engine.def(py::init([](const py::object& key, const py::object& counter, const py::object& position) {
                   return PhiloxEngineObject(philox_engine_of(key, counter, position));
               }),
               py::arg("key") = 0, py::arg("counter") = 0, py::arg("position") = PhiloxEngine::block_size,
               "__init__(self, key: int = 0, counter: int = 0, position: int = 4) -> None\n\n"
               "key and counter as numpy's Philox takes them; a 64-bit key is C++'s PhiloxEngine(seed).\n"
               "position: the values of the counter's block already drawn, 1 to 4 (4: the next draw takes\n"
               "the next counter's block, as after seeding), as the position property and repr give it.");
    define_refusal(engine, "__init__", {"key", "counter", "position"}, 0, true);
    const auto property = [&engine](const char* name, py::object (*field)(const PhiloxEngine&),
                                    const char* doc) {
        engine.def_property_readonly(
            name, [field](PhiloxEngineObject& self) { return field(snapshot(self).engine); }, doc);
    };
    property(
        "key", [](const PhiloxEngine& e) { return int_of(e.key()); }, "key: int, the key, 0 to 2**128 - 1.");
    property(
        "counter", [](const PhiloxEngine& e) { return int_of(e.counter()); },
        "counter: int, the counter of the block drawn from last (the seeded one before the first draw).");
    property(
        "position", [](const PhiloxEngine& e) -> py::object { return py::int_(e.position()); },
        "position: int, the values of that block drawn, 1 to 4 (numpy's buffer_pos).");
    engine.def(
        "__call__",
        [](PhiloxEngineObject& self) {
            const auto held = lock_for_draw(checked(self).lock);
            return self.engine();
        },
        "__call__(self) -> int\n\nThe next 64-bit value.");
    engine.def(
        "random_raw",
        [](PhiloxEngineObject& self, const py::object& size) -> py::object {
            checked(self);
            if (size.is_none()) {
                const auto held = lock_for_draw(self.lock);
                return py::int_(self.engine());
            }
            py::array_t<std::uint64_t> values(shape_of(size));
            std::uint64_t* out = values.mutable_data();
            const py::ssize_t count = values.size();
            const auto held = lock_for_draw(self.lock);
            {
                const py::gil_scoped_release release;
                self.engine.fill(std::span<std::uint64_t>(out, static_cast<std::size_t>(count)));
            }
            return values;
        },
        py::arg("size") = py::none(),
        "random_raw(self, size: int | tuple[int, ...] | list[int] | None = None) -> int | numpy.ndarray\n\n"
        "The next values, as numpy.uint64 (size None: one, as int): numpy's Philox.random_raw.");
    define_refusal(engine, "random_raw", {"size"}, 0, true);
    engine.def(
        "discard",
        [](PhiloxEngineObject& self, const py::object& count) {
            checked(self);
            const std::uint64_t draws = whole_number(count, "count", any_seed);
            const auto held = lock_for_draw(self.lock);
            self.engine.discard(draws);
        },
        py::arg("count"),
        "discard(self, count: int) -> None\n\nAdvances by count draws (below 2**64), in O(1).");
    define_refusal(engine, "discard", {"count"}, 1, true);
    engine.def(
        "__eq__",
        [](PhiloxEngineObject& self, const py::object& other) -> py::object {
            if (!py::isinstance<PhiloxEngineObject>(other)) {
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            }
            return py::bool_(snapshot(self).engine == snapshot(other.cast<PhiloxEngineObject&>()).engine);
        },
        py::is_operator());
    engine.def(
        "__sub__",
        [](PhiloxEngineObject& self, const py::object& other) -> py::object {
            if (!py::isinstance<PhiloxEngineObject>(other)) {
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            }
            const PhiloxEngine to = snapshot(self).engine;
            const PhiloxEngine from = snapshot(other.cast<PhiloxEngineObject&>()).engine;
            try {
                return py::int_(to - from);
            } catch (const std::exception& error) {
                throw py::value_error(error.what());
            }
        },
        py::is_operator(),
        "__sub__(self, other: PhiloxEngine) -> int\n\n"
        "self - other: the draws that lead from other to self (0 to 2**64 - 1), for engines of the same\n"
        "key; ValueError for other keys, and where self lies behind other or 2**64 draws or more ahead.");
    engine.attr("__hash__") = py::none();
    const auto copy = [](PhiloxEngineObject& self) { return snapshot(self); };
    engine.def("copy", copy,
               "copy(self) -> PhiloxEngine\n\nAn engine in the same state, drawing on its own.");
    engine.def("__copy__", copy);
    engine.def(
        "__deepcopy__", [copy](PhiloxEngineObject& self, const py::object&) { return copy(self); },
        py::arg("memo"));
    // Pickled as the call that rebuilds it, PhiloxEngine(key, counter, position).
    engine.def("__reduce__", [](const py::object& self) {
        const PhiloxEngine e = snapshot(self.cast<PhiloxEngineObject&>()).engine;
        return py::make_tuple(py::type::of(self),
                              py::make_tuple(int_of(e.key()), int_of(e.counter()), e.position()));
    });
    engine.def("__repr__", [](PhiloxEngineObject& self) -> std::string {
        if (!self.constructed) return "<uninitialised kalmir.PhiloxEngine>";
        return philox_repr(snapshot(self).engine);
    });

    py::class_<PhiloxReplicationObject> replication(
        module, "PhiloxReplicationEngine",
        "PhiloxReplicationEngine(key: int, index: int, length: int, used: int = 0)\n\n"
        "Replication index of a Philox stream, as C++'s kalmir::PhiloxReplicationEngine: the engine of\n"
        "counter index * 2**128 under key, with the count of draws made (used). The draw past the length\n"
        "raises kalmir.OverrunError (a ValueError), the replication left as it was. Replications never\n"
        "share a draw, for any index and length below 2**64.");
    replication.def(py::init([](const py::object& key, const py::object& index, const py::object& length,
                                const py::object& used) {
                        return PhiloxReplicationObject(philox_replication_of(key, index, length, used));
                    }),
                    py::arg("key"), py::arg("index"), py::arg("length"), py::arg("used") = 0,
                    "__init__(self, key: int, index: int, length: int, used: int = 0) -> None\n\n"
                    "ValueError for a length of 0 or more draws used than the length.");
    define_refusal(replication, "__init__", {"key", "index", "length", "used"}, 3, true);
    const auto read = [&replication](const char* name,
                                     py::object (*field)(const kalmir::PhiloxReplicationEngine&),
                                     const char* doc) {
        replication.def_property_readonly(
            name, [field](PhiloxReplicationObject& self) { return field(snapshot(self).replication); }, doc);
    };
    read(
        "used", [](const kalmir::PhiloxReplicationEngine& r) -> py::object { return py::int_(r.used()); },
        "used: int, the draws made, 0 to length.");
    read(
        "length", [](const kalmir::PhiloxReplicationEngine& r) -> py::object { return py::int_(r.length()); },
        "length: int, the draws the replication may make.");
    read(
        "index", [](const kalmir::PhiloxReplicationEngine& r) -> py::object { return py::int_(r.index()); },
        "index: int, the replication's place in the run.");
    read(
        "key", [](const kalmir::PhiloxReplicationEngine& r) { return int_of(r.key()); },
        "key: int, the key.");
    read(
        "engine",
        [](const kalmir::PhiloxReplicationEngine& r) -> py::object {
            return py::cast(PhiloxEngineObject(r.engine()));
        },
        "engine: PhiloxEngine, a copy of the replication's engine now.");
    read(
        "start",
        [](const kalmir::PhiloxReplicationEngine& r) -> py::object {
            return py::cast(PhiloxEngineObject(r.start()));
        },
        "start: PhiloxEngine, the replication's engine before its first draw.");
    replication.def(
        "__call__",
        [](PhiloxReplicationObject& self) {
            const auto held = lock_for_draw(checked(self).lock);
            try {
                return self.replication();
            } catch (const std::out_of_range& error) {
                throw_overrun(error.what());
            }
        },
        "__call__(self) -> int\n\nOne draw, the next 64-bit value; kalmir.OverrunError past the length.");
    replication.def(
        "__eq__",
        [](PhiloxReplicationObject& self, const py::object& other) -> py::object {
            if (!py::isinstance<PhiloxReplicationObject>(other)) {
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            }
            return py::bool_(snapshot(self).replication ==
                             snapshot(other.cast<PhiloxReplicationObject&>()).replication);
        },
        py::is_operator());
    replication.attr("__hash__") = py::none();
    const auto copy_replication = [](PhiloxReplicationObject& self) { return snapshot(self); };
    replication.def(
        "copy", copy_replication,
        "copy(self) -> PhiloxReplicationEngine\n\nA replication in the same state, drawing on its own.");
    replication.def("__copy__", copy_replication);
    replication.def(
        "__deepcopy__",
        [copy_replication](PhiloxReplicationObject& self, const py::object&) {
            return copy_replication(self);
        },
        py::arg("memo"));
    replication.def("__reduce__", [](const py::object& self) {
        const kalmir::PhiloxReplicationEngine r = snapshot(self.cast<PhiloxReplicationObject&>()).replication;
        return py::make_tuple(py::type::of(self),
                              py::make_tuple(int_of(r.key()), r.index(), r.length(), r.used()));
    });
    replication.def("__repr__", [](PhiloxReplicationObject& self) -> std::string {
        if (!self.constructed) return "<uninitialised kalmir.PhiloxReplicationEngine>";
        const kalmir::PhiloxReplicationEngine r = snapshot(self).replication;
        return "kalmir.PhiloxReplicationEngine(" + std::string(py::str(int_of(r.key()))) + ", " +
               std::to_string(r.index()) + ", " + std::to_string(r.length()) +
               (r.used() == 0 ? "" : ", used=" + std::to_string(r.used())) + ")";
    });

    module.def(
        "philox_replication_engine",
        [](const py::object& key, const py::object& index) {
            return PhiloxEngineObject(kalmir::philox_replication_engine(
                words_of<2>(key, "key"), whole_number(index, "index", any_seed)));
        },
        py::arg("key"), py::arg("index"),
        "philox_replication_engine(key: int, index: int) -> PhiloxEngine\n\n"
        "Replication index of key's stream, a plain engine that checks nothing: PhiloxEngine(key,\n"
        "counter=index * 2**128). Its draw i is word i % 4 of the block of counter index * 2**128 + 1 +\n"
        "i // 4, so that replications never share a draw.");
    define_refusal(module, "philox_replication_engine", {"key", "index"}, 2, false);
    module.def(
        "philox_replications",
        [](const py::object& key, const py::object& count, const py::object& length) {
            const auto k = words_of<2>(key, "key");
            const std::uint64_t n = whole_number(count, "count", any_seed);
            if (n == 0) throw py::value_error("count must be at least 1, not 0");
            const std::uint64_t l = length.is_none() ? any_seed : whole_number(length, "length", any_seed);
            if (l == 0) throw py::value_error("length must be at least 1: the stream length is 0");
            py::list list;
            for (std::uint64_t i = 0; i < n; ++i) list.append(PhiloxReplicationObject({k, i, l}));
            return list;
        },
        py::arg("key"), py::arg("count"), py::arg("length") = py::none(),
        "philox_replications(key: int, count: int, length: int | None = None) ->\n"
        "    list[PhiloxReplicationEngine]\n\n"
        "count replications of key's stream, PhiloxReplicationEngine(key, i, length) for i from 0 to\n"
        "count - 1: a task each. length defaults to 2**64 - 1; any count and length are disjoint.");
    define_refusal(module, "philox_replications", {"key", "count", "length"}, 2, false);
}

// --- end of the Philox engine's block

// --- The generators over the Philox source: the methods uniform,
// exponential, normal, erlang, constant and unit_draw of PhiloxEngine and
// PhiloxReplicationEngine, as LehmerEngine's and ReplicationEngine's: the
// same arithmetic, each unit draw one raw value by unit_draw_of_raw.

struct PhiloxSource {
    PhiloxEngineObject* engine = nullptr;
    PhiloxReplicationObject* replication = nullptr;

    std::timed_mutex& lock() const { return engine != nullptr ? engine->lock : replication->lock; }
};

PhiloxSource source_of(PhiloxEngineObject& engine) {
    return PhiloxSource{&checked(engine), nullptr};
}
PhiloxSource source_of(PhiloxReplicationObject& replication) {
    return PhiloxSource{nullptr, &checked(replication)};
}

template <class Generator>
kalmir::extended next_of(Generator& generator, const PhiloxSource& source) {
    if (source.engine != nullptr) return generator.next(source.engine->engine);
    try {
        return source.replication->replication.draw(generator);
    } catch (const std::out_of_range& error) {
        throw_overrun(error.what());
    }
}

// An array of variates, with the source's lock held: block after block
// without the GIL, as fill_values. On a signal's exception, or a
// replication's overrun, the source is put back where it was before the call.
template <class Generator, class T>
void fill_values(Generator& generator, const PhiloxSource& source, std::span<T> values) {
    const std::optional<kalmir::PhiloxEngine> engine_before =
        source.engine != nullptr ? std::optional(source.engine->engine) : std::nullopt;
    const std::optional<kalmir::PhiloxReplicationEngine> replication_before =
        source.replication != nullptr ? std::optional(source.replication->replication) : std::nullopt;
    const auto restore = [&] {
        if (engine_before) source.engine->engine = *engine_before;
        if (replication_before) source.replication->replication = *replication_before;
    };
    const bool interruptible = in_main_thread();
    const std::size_t block = block_of(fixed_draws(generator));
    std::optional<std::string> overrun;
    std::optional<py::gil_scoped_release> release(std::in_place);
    for (std::size_t at = 0; at < values.size();) {
        const std::span<T> run = values.subspan(at, std::min(block, values.size() - at));
        if (source.engine != nullptr) {
            generator.Generator::fill(source.engine->engine, run);
        } else {
            try {
                source.replication->replication.fill(generator, run);
            } catch (const std::out_of_range& error) {
                overrun = error.what();
                break;
            }
        }
        at += run.size();
        if (interruptible && at < values.size()) {
            release.reset();
            if (PyErr_CheckSignals() != 0) {
                restore();
                throw py::error_already_set();
            }
            release.emplace();
        }
    }
    release.reset();
    if (overrun) {
        restore();
        throw_overrun(*overrun);
    }
}

py::object unit_draw_from(const PhiloxSource& source) {
    const auto held = lock_for_draw(source.lock());
    if (source.engine != nullptr)
        return scalar_of(to_long_double(kalmir::unit_draw_of_raw(source.engine->engine())));
    try {
        return scalar_of(to_long_double(kalmir::unit_draw_of_raw(source.replication->replication())));
    } catch (const std::out_of_range& error) {
        throw_overrun(error.what());
    }
}

void define_philox_distributions(py::module_& module) {
    const char* const unit_draw_doc =
        "unit_draw(self) -> numpy.longdouble\n\nOne raw value as the generators' unit draw: its top 63 bits "
        "with the lowest set,\nover 2**63 (in (0, 1), exact in the extended format), as numpy.longdouble.";
    auto engine = py::reinterpret_borrow<py::class_<PhiloxEngineObject>>(module.attr("PhiloxEngine"));
    define_distributions<PhiloxEngineObject>(engine, unit_draw_doc);
    auto replication =
        py::reinterpret_borrow<py::class_<PhiloxReplicationObject>>(module.attr("PhiloxReplicationEngine"));
    define_distributions<PhiloxReplicationObject>(replication, unit_draw_doc);
}

// --- end of the generators over the Philox source

}  // namespace

PYBIND11_MODULE(kalmir, module) {
    py::options options;
    options.disable_function_signatures();  // each docstring writes its own, with the types
    main_thread = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();

    define_module_header(module);
    define_engine(module);
    define_replication(module);
    define_philox_engine(module);
    define_philox_distributions(module);
    define_shared_state(module);
    define_distributions(module);
}

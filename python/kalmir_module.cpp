// SPDX-License-Identifier: MIT
// The Python module kalmir: the library's engine, its generators and its
// shared state, in numpy's style. A draw without size gives the library's
// extended value as numpy.longdouble; a draw of size variates gives a
// numpy.float32 array, filled by the blocked fills the programs draw through,
// with the GIL released. The module links the static library, whose fills a
// shared libkalmir does not export, and so has a shared state of its own,
// seeded from the clock's second when the module is loaded, as a program's is.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "random/distribution_generators.h"
#include "random/internal/fills.h"
#include "random/lehmer_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"
#include "random/version.h"

namespace py = pybind11;

namespace {

// An engine of Python's: the library's engine and the lock of whoever draws
// from it, as a fill runs without the GIL (numpy's bit generators keep a lock
// alike).
struct Engine {
    kalmir::LehmerEngine engine;
    std::mutex lock;

    explicit Engine(kalmir::LehmerEngine e) : engine(e) {}
    Engine(const Engine& other) : engine(other.engine) {}
    Engine& operator=(const Engine&) = delete;
};

// The lock of the shared state, for the same reason.
std::mutex shared_state_lock;

// The lock of a draw: at once where it is free, else waiting without the GIL,
// so that the thread that holds it can take the GIL back when its fill ends.
std::unique_lock<std::mutex> lock_for_draw(std::mutex& lock) {
    std::unique_lock<std::mutex> held(lock, std::try_to_lock);
    if (!held.owns_lock()) {
        const py::gil_scoped_release release;
        held.lock();
    }
    return held;
}

// The engine's state now, as a value to read without the lock: what
// comparisons, copies and pickles take of it.
kalmir::LehmerEngine snapshot(Engine& engine) {
    const auto held = lock_for_draw(engine.lock);
    return engine.engine;
}

std::string type_name(const py::handle& value) {
    return std::string(py::str(py::type::handle_of(value).attr("__name__")));
}

// An integer argument as a Python int: anything with __index__ (int,
// numpy's integers; not float).
py::object integer_of(const py::handle& value, const char* name) {
    PyObject* const index = PyNumber_Index(value.ptr());
    if (index == nullptr) {
        PyErr_Clear();
        throw py::type_error(std::string(name) + " must be an integer, not " + type_name(value));
    }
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
                               ", not " + std::string(py::str(index)));
    };
    int overflow = 0;
    const long long small = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow < 0 || (overflow == 0 && small < 0)) {
        throw py::value_error(std::string(name) + " must be non-negative, not " +
                              std::string(py::str(index)));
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
float single(const py::handle& number, const char* name) {
    const double value = PyFloat_AsDouble(number.ptr());
    if (value == -1.0 && PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        throw py::type_error(std::string(name) + " must be a real number, not " + type_name(number));
    }
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
        throw py::value_error(std::string(name) +
                              " must be a finite number within single precision's range "
                              "(|x| <= 3.4028235e+38), not " +
                              std::string(py::str(number)));
    }
    return static_cast<float>(value);
}

// The Erlang order, a 16-bit integer of the library's: an order <= 0 means 1.
std::int16_t order_of(const py::handle& value) {
    const py::object index = integer_of(value, "order");
    int overflow = 0;
    const long long order = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || order < INT16_MIN || order > INT16_MAX) {
        throw py::value_error("order must be from -32768 to 32767 (<= 0 means 1), not " +
                              std::string(py::str(index)));
    }
    return static_cast<std::int16_t>(order);
}

// The shape a size gives (an integer or a tuple of them), numpy's rule.
std::vector<py::ssize_t> shape_of(const py::handle& size) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<py::ssize_t>::max());
    std::vector<py::ssize_t> shape;
    if (py::isinstance<py::tuple>(size)) {
        for (const py::handle dimension : py::reinterpret_borrow<py::tuple>(size)) {
            shape.push_back(static_cast<py::ssize_t>(whole_number(dimension, "size", largest)));
        }
    } else {
        shape.push_back(static_cast<py::ssize_t>(whole_number(size, "size", largest)));
    }
    return shape;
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

py::object longdouble(kalmir::extended value) {
    py::array_t<long double> holder(1);
    holder.mutable_at(0) = to_long_double(value);
    return holder[py::int_(0)];
}

// Where the draws come from: an engine of Python's, or the shared state.
struct Source {
    Engine* engine;  // nullptr: the shared state

    std::mutex& lock() const { return engine != nullptr ? engine->lock : shared_state_lock; }
};

template <class Generator>
kalmir::extended next_of(Generator& generator, const Source& source) {
    return source.engine != nullptr ? generator.next(source.engine->engine) : generator.next();
}

// One draw (size None: numpy.longdouble) or an array of single-precision
// draws of the given size, filled without the GIL.
template <class Generator>
py::object draw(Generator generator, const Source& source, const py::object& size) {
    if (size.is_none()) {
        const auto held = lock_for_draw(source.lock());
        return longdouble(next_of(generator, source));
    }
    py::array_t<float> values(shape_of(size));
    const std::span<float> span(values.mutable_data(), static_cast<std::size_t>(values.size()));
    {
        const py::gil_scoped_release release;
        const std::lock_guard<std::mutex> held(source.lock());
        if (source.engine != nullptr) {
            kalmir::detail::fill(generator, source.engine->engine, span);
        } else {
            kalmir::detail::fill(generator, span);
        }
    }
    return values;
}

// The constant generator draws nothing: its array is its value throughout.
py::object draw_constant(kalmir::ConstantGenerator generator, const Source& source, const py::object& size) {
    if (size.is_none()) {
        const auto held = lock_for_draw(source.lock());
        return longdouble(next_of(generator, source));
    }
    py::array_t<float> values(shape_of(size));
    const float value = kalmir::to_single(generator.next());
    std::fill_n(values.mutable_data(), values.size(), value);
    return values;
}

Source source_of() {
    return Source{nullptr};
}
Source source_of(Engine& engine) {
    return Source{&engine};
}

// The distributions, the same for an engine (Self: Engine, the method's self)
// and for the shared state (no Self: the module's functions).
template <class... Self, class Target>
void define_distributions(Target& target) {
    target.def(
        "unit_draw",
        [](Self&... self) {
            const Source source = source_of(self...);
            const auto held = lock_for_draw(source.lock());
            kalmir::UniformGenerator generator;
            if (source.engine == nullptr) return longdouble(generator.unit_draw());
            // The engine's step, scaled as unit_draw scales the shared state's.
            return longdouble(kalmir::widen(source.engine->engine()) * kalmir::widen(generator.scale));
        },
        "One step of the source: the new state times 2**-31, as numpy.longdouble.");
    target.def(
        "uniform",
        [](Self&... self, const py::object& lower, const py::object& upper, const py::object& size) {
            return draw(kalmir::UniformGenerator(single(lower, "lower"), single(upper, "upper")),
                        source_of(self...), size);
        },
        py::arg("lower") = 0.0, py::arg("upper") = 10000.0, py::arg("size") = py::none(),
        "Uniform variates between the bounds (in either order), one unit draw each.");
    target.def(
        "exponential",
        [](Self&... self, const py::object& mean, const py::object& size) {
            return draw(kalmir::ExponentialGenerator(single(mean, "mean")), source_of(self...), size);
        },
        py::arg("mean"), py::arg("size") = py::none(),
        "Exponential variates of the mean, one unit draw each.");
    target.def(
        "normal",
        [](Self&... self, const py::object& mean, const py::object& std_dev, const py::object& size) {
            return draw(kalmir::NormalGenerator(single(mean, "mean"), single(std_dev, "std_dev")),
                        source_of(self...), size);
        },
        py::arg("mean"), py::arg("std_dev"), py::arg("size") = py::none(),
        "Normal variates by the polar method, two unit draws an attempt.");
    target.def(
        "erlang",
        [](Self&... self, const py::object& mean, const py::object& order, const py::object& size) {
            return draw(kalmir::ErlangGenerator(single(mean, "mean"), order_of(order)), source_of(self...),
                        size);
        },
        py::arg("mean"), py::arg("order"), py::arg("size") = py::none(),
        "Erlang variates: the single-precision sum of order exponential variates of mean mean / order "
        "(an order <= 0 means 1).");
    target.def(
        "constant",
        [](Self&... self, const py::object& value, const py::object& size) {
            return draw_constant(kalmir::ConstantGenerator(single(value, "value")), source_of(self...), size);
        },
        py::arg("value"), py::arg("size") = py::none(),
        "The value (<= 0 means 1) every time, without a draw.");
}

kalmir::LehmerEngine engine_for_state(const py::handle& state) {
    const std::uint64_t value = whole_number(state, "state", kalmir::LehmerEngine::max());
    if (value < kalmir::LehmerEngine::min()) {
        throw py::value_error("state must be from 1 to 2147483646, not 0");
    }
    return kalmir::LehmerEngine(value);
}

constexpr std::uint64_t any_seed = std::numeric_limits<std::uint64_t>::max();

}  // namespace

PYBIND11_MODULE(kalmir, module) {
    module.doc() =
        "The KALMIR random-variate generators: a Lehmer source (modulus 2**31 - 1, multiplier 7**5) and the\n"
        "uniform, exponential, normal, Erlang and constant generators on it, bit for bit the C++ library's.\n"
        "Draw from an engine of your own (LehmerEngine) or, through the module's functions, from the shared\n"
        "state, which is seeded from the clock's second when the module is loaded.";
    module.attr("__version__") = KALMIR_VERSION_STRING;

    py::class_<Engine> engine(module, "LehmerEngine",
                              "A Lehmer state of your own: the states of std::minstd_rand0 seeded alike.");
    engine.def(py::init([](const py::object& seed) {
                   return Engine(kalmir::LehmerEngine(whole_number(seed, "seed", any_seed)));
               }),
               py::arg("seed") = 1,
               "The state seed modulo 2**31 - 1, or 1 where that is 0 (std::minstd_rand0's rule).");
    engine.def_property(
        "state",
        [](Engine& self) {
            const auto held = lock_for_draw(self.lock);
            return self.engine.state();
        },
        [](Engine& self, const py::object& state) {
            const kalmir::LehmerEngine replacement = engine_for_state(state);
            const auto held = lock_for_draw(self.lock);
            self.engine = replacement;
        },
        "The current state, 1 to 2**31 - 2: the last one drawn, or the seeded one.");
    engine.def(
        "__call__",
        [](Engine& self) {
            const auto held = lock_for_draw(self.lock);
            return self.engine();
        },
        "One step: the new state, 1 to 2**31 - 2.");
    engine.def(
        "random_raw",
        [](Engine& self, const py::object& size) -> py::object {
            if (size.is_none()) {
                const auto held = lock_for_draw(self.lock);
                return py::int_(self.engine());
            }
            py::array_t<std::uint32_t> states(shape_of(size));
            std::uint32_t* out = states.mutable_data();
            const py::ssize_t count = states.size();
            {
                const py::gil_scoped_release release;
                const std::lock_guard<std::mutex> held(self.lock);
                for (py::ssize_t i = 0; i < count; ++i) out[i] = self.engine();
            }
            return states;
        },
        py::arg("size") = py::none(), "The next states, as numpy.uint32 (size None: one, as int).");
    engine.def(
        "discard",
        [](Engine& self, const py::object& count) {
            const std::uint64_t steps = whole_number(count, "count", any_seed);
            const auto held = lock_for_draw(self.lock);
            self.engine.discard(steps);
        },
        py::arg("count"), "Advances the state by count steps, in O(log count).");
    engine.def(
        "__eq__",
        [](Engine& self, const py::object& other) -> py::object {
            if (!py::isinstance<Engine>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(snapshot(self) == snapshot(other.cast<Engine&>()));
        },
        py::is_operator());
    engine.def(
        "__sub__",
        [](Engine& self, const py::object& other) -> py::object {
            if (!py::isinstance<Engine>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::int_(snapshot(self) - snapshot(other.cast<Engine&>()));
        },
        py::is_operator(), "to - from: the draws that lead from from's state to to's (0 to 2**31 - 3).");
    engine.attr("__hash__") = py::none();
    const auto copy = [](Engine& self) { return Engine(snapshot(self)); };
    engine.def("copy", copy, "An engine in the same state, drawing on its own.");
    engine.def("__copy__", copy);
    engine.def(
        "__deepcopy__", [copy](Engine& self, const py::object&) { return copy(self); }, py::arg("memo"));
    // Pickled as the call that rebuilds it, LehmerEngine(state), which every
    // protocol takes (pybind11's own pickling aborts under protocols 0 and 1).
    engine.def("__reduce__", [](const py::object& self) {
        return py::make_tuple(py::type::of(self), py::make_tuple(snapshot(self.cast<Engine&>()).state()));
    });
    engine.def("__repr__", [](Engine& self) {
        return "kalmir.LehmerEngine(" + std::to_string(snapshot(self).state()) + ")";
    });
    define_distributions<Engine>(engine);

    module.def(
        "replication_engine",
        [](const py::object& base_seed, const py::object& index, const py::object& length) {
            // std::invalid_argument (a length of 0) leaves as ValueError,
            // std::out_of_range (past the period) as IndexError.
            return Engine(kalmir::replication_engine(whole_number(base_seed, "base_seed", any_seed),
                                                     whole_number(index, "index", any_seed),
                                                     whole_number(length, "length", any_seed)));
        },
        py::arg("base_seed"), py::arg("index"), py::arg("length"),
        "Replication index of a run of replications of length draws each: LehmerEngine(base_seed) advanced "
        "by index * length draws. ValueError for a length of 0, IndexError where it would run past the "
        "period of 2**31 - 2 draws.");

    // The shared state: the module's functions draw from it.
    module.def(
        "seed_shared_state",
        [](const py::object& seed) {
            const std::uint64_t value = whole_number(seed, "seed", any_seed);
            const auto held = lock_for_draw(shared_state_lock);
            kalmir::seed_shared_state(value);
        },
        py::arg("seed"),
        "Seeds the shared state by the engine's rule: seed modulo 2**31 - 1, or 1 where that is 0. A clock "
        "second s gives the state a program started in that second draws from (for s below 2**32).");
    module.def(
        "seed_for_clock",
        [](const py::object& second) {
            return kalmir::seed_for_clock(static_cast<std::time_t>(
                whole_number(second, "second", std::numeric_limits<std::time_t>::max())));
        },
        py::arg("second"),
        "The shared state a program started at this clock second (since 1970) draws from.");
    module.def("shared_state", [] {
        const auto held = lock_for_draw(shared_state_lock);
        return kalmir::RandomGenerator::shared_seed;
    });
    define_distributions(module);
}

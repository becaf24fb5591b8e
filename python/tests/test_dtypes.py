# SPDX-License-Identifier: MIT
"""dtype= and out=: every array method in float32 and float64, from a size or
into out, holds the single draws rounded once to the dtype, and a uniform in
float64 stays below its upper bound; bad sizes, dtypes and outs raise before
anything is drawn."""
import re

import numpy as np
import pytest

import kalmir

METHODS = {
    "uniform(2,10)": lambda s, **k: s.uniform(2, 10, **k),
    "uniform()": lambda s, **k: s.uniform(**k),
    "exponential(10)": lambda s, **k: s.exponential(10, **k),
    "normal(10,2)": lambda s, **k: s.normal(10, 2, **k),
    "erlang(10,3)": lambda s, **k: s.erlang(10, 3, **k),
    "constant(2.5)": lambda s, **k: s.constant(2.5, **k),
}
SOURCES = {
    "engine": lambda: kalmir.LehmerEngine(424242),
    "replication": lambda: kalmir.ReplicationEngine(424242, 0, 10**6),
    "shared": lambda: (kalmir.seed_shared_state(424242), kalmir)[1],
}
DTYPES = {"float32": np.float32, "float64": np.float64, "'f8'": "f8", "np.dtype('float32')": np.dtype("float32")}


def position(source):
    return kalmir.shared_state() if source is kalmir else (source.state if hasattr(source, "state")
                                                            else source.engine.state)


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("how", ["size", "out"])
@pytest.mark.parametrize("source", SOURCES)
@pytest.mark.parametrize("method", METHODS)
def test_an_array_holds_the_single_draws_rounded_once(method, source, how, dtype):
    generate, dtype = METHODS[method], DTYPES[dtype]
    singles = SOURCES[source]()
    expected = np.array([generate(singles) for _ in range(600)], dtype=np.longdouble).astype(dtype)
    after = position(singles)
    whole = SOURCES[source]()
    if how == "size":
        values = generate(whole, size=(3, 200), dtype=dtype)
    else:
        out = np.full((3, 200), np.nan, dtype=dtype)
        values = generate(whole, out=out)
        assert values is out
    assert values.dtype == np.dtype(dtype) and values.shape == (3, 200)
    assert values.ravel().tobytes() == expected.tobytes()
    assert position(whole) == after


@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_a_single_draw_of_a_dtype_is_the_extended_value_rounded_once(dtype):
    a, b = kalmir.LehmerEngine(5), kalmir.LehmerEngine(5)
    for _ in range(100):
        x = a.normal(0, 1, dtype=dtype)
        assert type(x) is dtype and x == dtype(b.normal(0, 1))


def test_out_takes_its_dtype_where_none_is_given_and_size_may_repeat_its_shape():
    a, b = kalmir.LehmerEngine(9), kalmir.LehmerEngine(9)
    out = np.empty((2, 5))
    assert a.exponential(1, size=[2, 5], out=out) is out
    assert out.tobytes() == b.exponential(1, size=10, dtype=np.float64).tobytes()


# The states whose unit draw rounds to 1 in single precision: state * 2**-31
# >= 1 - 2**-25, the 63 states from 2**31 - 64 to 2**31 - 2.
TOP_STATES = range(2**31 - 64, 2**31 - 1)
BEFORE = pow(16807, -1, 2**31 - 1)  # a state times this is the state before it


@pytest.mark.parametrize("lower, upper", [(0, 1), (2, 10), (-1, 1e-30), (-3e38, 3e38), (1e30, 1e30 + 1e24)])
def test_a_float64_uniform_stays_below_its_upper_bound(lower, upper):
    engine = kalmir.LehmerEngine(1)
    reached_in_single = 0
    for state in TOP_STATES:
        engine.state = state * BEFORE % (2**31 - 1)
        x64 = engine.uniform(lower, upper, size=1, dtype=np.float64)[0]
        engine.state = state * BEFORE % (2**31 - 1)
        x32 = engine.uniform(lower, upper, size=1)[0]
        assert x64 < np.float32(upper)
        reached_in_single += x32 == np.float32(upper)
    if (lower, upper) == (0, 1):
        assert reached_in_single == 63  # float32 reaches the bound, as the docs say


BAD = [
    # size
    ("size=2.5", TypeError, "size must be an integer or a tuple or list of integers, not float"),
    ("size='3'", TypeError, "size must be an integer or a tuple or list of integers, not str"),
    ("size=(2, None)", TypeError, "size must be an integer, not NoneType"),
    ("size=[3, -1]", ValueError, "size must be non-negative"),
    # dtype
    ("size=3, dtype=np.int32", TypeError, "dtype must be numpy.float32 or numpy.float64, not int32"),
    ("size=3, dtype=np.longdouble", TypeError, "dtype must be numpy.float32 or numpy.float64, not float128"),
    ("size=3, dtype='>f8'", TypeError, "dtype must be numpy.float32 or numpy.float64, not float64"),
    ("size=3, dtype='nonsense'", TypeError, "dtype must be numpy.float32 or numpy.float64, not nonsense"),
    ("dtype=np.int64", TypeError, "dtype must be numpy.float32 or numpy.float64"),
    # out
    ("out=[0.0, 0.0]", TypeError, "out must be a numpy.ndarray, not list"),
    ("out=np.zeros(3, np.int32)", TypeError, "out must be an array of float32 or float64, not int32"),
    ("out=np.zeros(3), dtype=np.float32", TypeError, "out is an array of float64 where dtype is float32"),
    ("out=np.zeros(4)[::2]", ValueError, "out must be C-contiguous"),
    ("out=np.zeros((3, 2), order='F')", ValueError, "out must be C-contiguous"),
    ("out=READ_ONLY", ValueError, "out must be writeable"),
    ("size=3, out=np.zeros((1, 3))", ValueError, "size (3,) does not match out's shape (1, 3)"),
    ("size=(), out=np.zeros(1)", ValueError, "size () does not match out's shape (1,)"),
    # keywords
    ("sizes=3", TypeError, "got an unexpected keyword argument 'sizes'"),
    ("dtype=np.float32, out=None, extra=1", TypeError, "got an unexpected keyword argument 'extra'"),
]
CALLS = {
    "uniform": lambda s, k: eval(f"s.uniform(0, 1, {k})", GLOBALS, {"s": s}),
    "exponential": lambda s, k: eval(f"s.exponential(1, {k})", GLOBALS, {"s": s}),
    "normal": lambda s, k: eval(f"s.normal(0, 1, {k})", GLOBALS, {"s": s}),
    "erlang": lambda s, k: eval(f"s.erlang(1, 2, {k})", GLOBALS, {"s": s}),
    "constant": lambda s, k: eval(f"s.constant(1, {k})", GLOBALS, {"s": s}),
}
READ_ONLY = np.zeros(3)
READ_ONLY.flags.writeable = False
GLOBALS = {"np": np, "READ_ONLY": READ_ONLY}


@pytest.mark.parametrize("source", SOURCES)
@pytest.mark.parametrize("method", CALLS)
@pytest.mark.parametrize("arguments, error, message", BAD, ids=[b[0] for b in BAD])
def test_a_bad_size_dtype_or_out_raises_naming_it_and_draws_nothing(arguments, error, message, method, source):
    drawn_from = SOURCES[source]()
    before = position(drawn_from)
    with pytest.raises(error, match=re.escape(message)):
        CALLS[method](drawn_from, arguments)
    assert position(drawn_from) == before
    if source == "replication":
        assert drawn_from.used == 0


WRONG_CALLS = [
    ("e.exponential()", "exponential() missing required argument 'mean'"),
    ("e.normal(1)", "normal() missing required argument 'std_dev'"),
    ("e.normal(1, 2, 3, None, None, 4)", "normal() takes at most 5 arguments (6 given)"),
    ("e.normal(1, 2, mean=3)", "normal() got multiple values for argument 'mean'"),
    ("kalmir.exponential(10, scale=2)", "exponential() got an unexpected keyword argument 'scale'"),
    ("kalmir.LehmerEngine(sed=1)", "__init__() got an unexpected keyword argument 'sed'"),
    ("e.discard(n=3)", "discard() got an unexpected keyword argument 'n'"),
    ("kalmir.ReplicationEngine(1, 2)", "__init__() missing required argument 'length'"),
    ("kalmir.replications(1, 2, size=3)", "replications() got an unexpected keyword argument 'size'"),
]


@pytest.mark.parametrize("call, message", WRONG_CALLS, ids=[w[0] for w in WRONG_CALLS])
def test_a_call_that_fits_no_signature_gets_python_s_short_message(call, message):
    with pytest.raises(TypeError) as raised:
        eval(call, {"kalmir": kalmir, "e": kalmir.LehmerEngine(1)})
    assert str(raised.value) == message


def test_help_shows_the_parameters_and_their_types():
    assert kalmir.LehmerEngine.exponential.__doc__.startswith(
        "exponential(self, mean: float, size: int | tuple[int, ...] | list[int] | None = None, "
        "dtype: type | str | None = None, out: numpy.ndarray | None = None) -> numpy.longdouble | numpy.ndarray")
    assert kalmir.uniform.__doc__.startswith("uniform(lower: float = 0.0, upper: float = 10000.0, size: ")
    assert "numpy.float32 (the default) or numpy.float64" in kalmir.ReplicationEngine.erlang.__doc__

# SPDX-License-Identifier: MIT
"""Bad arguments raise Python's usual exceptions, each naming the argument,
and leave the source where it was."""
import re

import numpy as np
import pytest

import kalmir

INF, NAN = float("inf"), float("nan")

CALLS = [
    # a count or size below 0
    ("e.discard(-1)", ValueError, "count must be non-negative"),
    ("e.exponential(10, size=-1)", ValueError, "size must be non-negative"),
    ("e.normal(0, 1, size=(2, -3))", ValueError, "size must be non-negative"),
    ("kalmir.uniform(size=-5)", ValueError, "size must be non-negative"),
    ("e.random_raw(-1)", ValueError, "size must be non-negative"),
    # a parameter out of the library's range
    ("e.exponential(INF)", ValueError, "mean must be a finite number"),
    ("e.exponential(NAN, size=3)", ValueError, "mean must be a finite number"),
    ("e.normal(0, 1e39)", ValueError, "std_dev must be a finite number"),
    ("e.uniform(-1e300, 1)", ValueError, "lower must be a finite number"),
    ("kalmir.constant(-INF)", ValueError, "value must be a finite number"),
    ("e.erlang(10, 32768)", ValueError, "order must be from -32768 to 32767"),
    ("e.erlang(10, -2**70)", ValueError, "order must be from -32768 to 32767"),
    ("kalmir.LehmerEngine(-1)", ValueError, "seed must be non-negative"),
    ("kalmir.LehmerEngine(2**64)", ValueError, "seed must be below 2**64"),
    ("kalmir.seed_shared_state(-3)", ValueError, "seed must be non-negative"),
    ("kalmir.seed_for_clock(-1)", ValueError, "second must be non-negative"),
    ("setattr(e, 'state', 0)", ValueError, "state must be from 1 to 2147483646"),
    ("setattr(e, 'state', 2**31 - 1)", ValueError, "state must be at most 2147483646"),
    ("kalmir.replication_engine(1, 0, 0)", ValueError, "stream length is 0"),
    ("kalmir.replication_engine(1, 128, 2**24)", kalmir.OverrunError, "runs past the period"),
    ("kalmir.replication_engine(1, 128, 2**24)", ValueError, "runs past the period"),
    ("kalmir.replication_engine(1, 128, 2**24)", IndexError, "runs past the period"),
    # a wrong type
    ("kalmir.LehmerEngine(1.5)", TypeError, "seed must be an integer, not float"),
    ("kalmir.LehmerEngine('1')", TypeError, "seed must be an integer, not str"),
    ("e.discard(2.0)", TypeError, "count must be an integer, not float"),
    ("e.exponential('10')", TypeError, "mean must be a real number, not str"),
    ("e.normal(None, 1)", TypeError, "mean must be a real number, not NoneType"),
    ("e.erlang(10, 2.5)", TypeError, "order must be an integer, not float"),
    ("e.uniform(0, 1, size=2.0)", TypeError, "size must be an integer or a tuple or list of integers, not float"),
    ("e.uniform(0, 1, size=[2, 0.5])", TypeError, "size must be an integer, not float"),
    ("kalmir.replication_engine(1, 0.5, 10)", TypeError, "index must be an integer, not float"),
    ("kalmir.LehmerEngine.__eq__(e, 1)", None, None),
]


@pytest.mark.parametrize("call, error, message", CALLS, ids=[c[0] for c in CALLS])
def test_a_bad_argument_raises_and_changes_nothing(call, error, message):
    e = kalmir.LehmerEngine(77)
    kalmir.seed_shared_state(77)
    scope = {"kalmir": kalmir, "e": e, "INF": INF, "NAN": NAN}
    if error is None:
        assert eval(call, scope) is NotImplemented
        return
    with pytest.raises(error, match=re.escape(message)):
        eval(call, scope)
    assert e.state == 77 and kalmir.shared_state() == 77


def test_numbers_of_numpy_s_types_are_taken():
    e = kalmir.LehmerEngine(np.uint64(77))
    assert e.state == 77
    assert e.erlang(np.float32(10), np.int16(2), size=np.int32(4)).shape == (4,)
    before = e.state
    e.discard(np.int8(3))
    assert e.state == before * 16807**3 % (2**31 - 1)

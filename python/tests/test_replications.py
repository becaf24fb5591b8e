# SPDX-License-Identifier: MIT
"""ReplicationEngine and replications(): the streams of replication_engine,
the count of draws made, the overrun error with the replication left as it
was, equality, copies, pickles and repr."""
import copy
import pickle

import numpy as np
import pytest

import kalmir

PERIOD = 2**31 - 2

DRAWS = {
    "uniform": (lambda s, **k: s.uniform(2, 10, **k), lambda n, e: n),
    "exponential": (lambda s, **k: s.exponential(10, **k), lambda n, e: n),
    "erlang(4)": (lambda s, **k: s.erlang(10, 4, **k), lambda n, e: 4 * n),
    "normal": (lambda s, **k: s.normal(0, 1, **k), None),
    "constant": (lambda s, **k: s.constant(3, **k), lambda n, e: 0),
}


@pytest.mark.parametrize("size", [None, 1, 500])
@pytest.mark.parametrize("name", DRAWS)
def test_a_replication_draws_replication_engine_s_stream_and_counts_its_draws(name, size):
    generate, draws = DRAWS[name]
    replication = kalmir.ReplicationEngine(77, 5, 10**5)
    engine = kalmir.replication_engine(77, 5, 10**5)
    start = engine.copy()
    for _ in range(3):
        a, b = generate(replication, size=size), generate(engine, size=size)
        assert np.asarray(a).tobytes() == np.asarray(b).tobytes()
    assert replication.engine == engine
    assert replication.used == engine - start
    if draws is not None:
        assert replication.used == draws(3 * (size or 1), engine)


def test_a_replication_steps_and_unit_draws_count_one_draw_each():
    replication, engine = kalmir.ReplicationEngine(1, 2, 10), kalmir.replication_engine(1, 2, 10)
    assert [replication() for _ in range(5)] == [engine() for _ in range(5)]
    assert replication.unit_draw() == engine.unit_draw()
    assert (replication.used, replication.length, replication.index, replication.seed) == (6, 10, 2, 1)


OVERRUNS = {  # the draw, and the draws left before it: one too few
    "call": (lambda r: r(), 0),
    "unit_draw": (lambda r: r.unit_draw(), 0),
    "single exponential": (lambda r: r.exponential(1), 0),
    "single erlang(3)": (lambda r: r.erlang(1, 3), 2),
    "array": (lambda r: r.uniform(size=4), 3),
    "array of erlang(2)": (lambda r: r.erlang(1, 2, size=2), 3),
    "array of normals": (lambda r: r.normal(0, 1, size=2), 3),
    "float64 into out": (lambda r: r.exponential(1, out=np.empty(4)), 3),
}


@pytest.mark.parametrize("name", OVERRUNS)
def test_a_draw_past_the_length_raises_the_overrun_error_and_changes_nothing(name):
    draw, left = OVERRUNS[name]
    replication = kalmir.ReplicationEngine(9, 1, 6)
    replication.exponential(1, size=6 - left)
    before = replication.copy()
    message = f"replication 1 of 6 draws runs past its length, {6 - left} draws made"
    with pytest.raises(kalmir.OverrunError, match=message):
        draw(replication)
    assert replication == before and replication.engine == before.engine
    assert replication.exponential(1, size=left).shape == (left,)  # what is left can still be drawn
    assert replication.used == 6
    assert replication.constant(2, size=5).tolist() == [2] * 5  # draws nothing


def test_the_overrun_error_is_numpy_s_valueerror_and_the_former_indexerror():
    assert issubclass(kalmir.OverrunError, ValueError) and issubclass(kalmir.OverrunError, IndexError)


def test_a_normal_fill_that_runs_past_the_length_in_its_last_block_changes_nothing():
    # Normals take a varying count of draws: 2000 of them need about 5093.
    replication = kalmir.ReplicationEngine(3, 0, 5000)
    with pytest.raises(kalmir.OverrunError):
        replication.normal(0, 1, size=2000)
    assert replication.used == 0 and replication.engine == kalmir.LehmerEngine(3)


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_a_replication_pickles_copies_and_compares_by_its_place(protocol):
    replication = kalmir.ReplicationEngine(2**40 + 3, 7, 1000)
    replication.normal(0, 1, size=10)
    for twin in (pickle.loads(pickle.dumps(replication, protocol)), replication.copy(),
                 copy.copy(replication), copy.deepcopy(replication), eval(repr(replication))):
        assert twin == replication and twin is not replication
        assert twin.engine == replication.engine and twin.used == replication.used
        assert twin.exponential(1, size=5).tobytes() == replication.copy().exponential(1, size=5).tobytes()
        twin()
        assert twin != replication
    assert repr(replication) == f"kalmir.ReplicationEngine({(2**40 + 3) % (2**31 - 1)}, 7, 1000, used={replication.used})"
    assert repr(kalmir.ReplicationEngine(5, 0, 3)) == "kalmir.ReplicationEngine(5, 0, 3)"
    with pytest.raises(TypeError):
        hash(replication)


def test_replications_are_the_run_s_disjoint_stretches():
    tasks = kalmir.replications(20270104, 6, 1000)
    assert tasks == [kalmir.ReplicationEngine(20270104, i, 1000) for i in range(6)]
    start = kalmir.LehmerEngine(20270104)
    for i, task in enumerate(tasks):
        assert task.engine - start == i * 1000
    spread = kalmir.replications(1, 3)
    assert [r.length for r in spread] == [PERIOD // 3] * 3


@pytest.mark.parametrize("call, error, message", [
    ("kalmir.replications(1, 0, 10)", ValueError, "count must be at least 1, not 0"),
    ("kalmir.replications(1, 128, 2**24)", kalmir.OverrunError, "replication 127 of 16777216 draws runs past"),
    ("kalmir.replications(1, 2**31, 1)", ValueError, "count must be at most 2147483646"),
    ("kalmir.ReplicationEngine(1, 0, 0)", ValueError, "length must be at least 1"),
    ("kalmir.ReplicationEngine(1, 128, 2**24)", kalmir.OverrunError, "runs past the period of 2147483646"),
    ("kalmir.ReplicationEngine(1, 0, 10, used=11)", ValueError, "used must be at most the length 10, not 11"),
    ("kalmir.ReplicationEngine(1.0, 0, 10)", TypeError, "seed must be an integer, not float"),
])
def test_bad_replications_raise(call, error, message):
    with pytest.raises(error, match=message):
        eval(call)

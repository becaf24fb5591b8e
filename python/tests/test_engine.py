# SPDX-License-Identifier: MIT
"""LehmerEngine and replication_engine against the C++ engine's rules: the
seeding of std::minstd_rand0, discard, equality, copies and pickles."""
import copy
import pickle

import pytest

import kalmir

MODULUS = 2**31 - 1


def state_after(state, steps):
    return state * pow(16807, steps, MODULUS) % MODULUS


@pytest.mark.parametrize("seed, state", [
    (0, 1), (1, 1), (42, 42), (MODULUS - 1, MODULUS - 1), (MODULUS, 1), (MODULUS + 5, 5),
    (2**32 - 2, 1), (4000000000, 4000000000 - MODULUS), (2**64 - 1, (2**64 - 1) % MODULUS)])
def test_a_seed_gives_the_state_of_minstd_rand0(seed, state):
    assert kalmir.LehmerEngine(seed).state == state


def test_the_default_seed_is_1():
    assert kalmir.LehmerEngine().state == 1


def test_the_ten_thousandth_state_from_seed_1():
    engine = kalmir.LehmerEngine(1)
    engine.discard(9999)
    assert engine() == 1043618065  # the 10,000th call, as std::minstd_rand0's check
    engine = kalmir.LehmerEngine(1)
    engine.discard(10000)
    assert engine.state == 1043618065


def test_the_first_states_from_seed_1():
    engine = kalmir.LehmerEngine(1)
    assert [engine() for _ in range(5)] == [16807, 282475249, 1622650073, 984943658, 1144108930]
    assert engine.random_raw(3).tolist() == [state_after(1144108930, k) for k in (1, 2, 3)]


@pytest.mark.parametrize("count", [0, 1, 2, 1000, 2**31 - 2, 2**31 - 1, 10**18, 2**64 - 1])
def test_discard_is_count_steps(count):
    engine = kalmir.LehmerEngine(20261225)
    engine.discard(count)
    assert engine.state == state_after(20261225, count)
    if count <= 1000:
        stepped = kalmir.LehmerEngine(20261225)
        for _ in range(count):
            stepped()
        assert stepped == engine


def test_a_unit_draw_is_the_state_times_2_to_the_minus_31():
    engine = kalmir.LehmerEngine(1)
    assert engine.unit_draw() * 2**31 == 16807
    assert engine.unit_draw() * 2**31 == 282475249
    assert engine.state == 282475249


def test_equality_is_of_the_state():
    a, b = kalmir.LehmerEngine(7), kalmir.LehmerEngine(7 + MODULUS)
    assert a == b and not a != b
    b()
    assert a != b
    assert kalmir.LehmerEngine(7) != 7
    with pytest.raises(TypeError):
        hash(a)


@pytest.mark.parametrize("make_copy", [
    lambda e: e.copy(), copy.copy, copy.deepcopy,
    *(lambda e, p=protocol: pickle.loads(pickle.dumps(e, protocol=p))
      for protocol in range(pickle.HIGHEST_PROTOCOL + 1))])
def test_a_copy_is_the_same_stream_and_draws_on_its_own(make_copy):
    engine = kalmir.LehmerEngine(123)
    engine.discard(5)
    twin = make_copy(engine)
    assert type(twin) is kalmir.LehmerEngine and twin == engine and twin is not engine
    assert twin.exponential(10, size=100).tolist() == engine.exponential(10, size=100).tolist()
    twin()
    assert twin.state == state_after(engine.state, 1)


def test_the_state_can_be_set_and_the_repr_rebuilds_the_engine():
    engine = kalmir.LehmerEngine()
    engine.state = 1043618065
    assert engine == kalmir.LehmerEngine(1043618065)
    assert repr(engine) == "kalmir.LehmerEngine(1043618065)"
    assert eval(repr(engine), {"kalmir": kalmir}) == engine


@pytest.mark.parametrize("seed, index, length", [
    (20261225, 0, 1), (20261225, 99, 2**20), (1, 127, 2**24 - 1), (1, 126, 2**24), (5, 0, 2**31 - 2)])
def test_a_replication_starts_index_streams_on(seed, index, length):
    base = kalmir.LehmerEngine(seed)
    base.discard(index * length)
    assert kalmir.replication_engine(seed, index, length) == base


@pytest.mark.parametrize("seed, index, length, error", [
    (1, 0, 0, ValueError), (1, 127, 2**24, IndexError), (1, 1, 2**31 - 2, IndexError),
    (1, 2**63, 2**63, IndexError), (1, -1, 10, ValueError), (1, 0, -10, ValueError)])
def test_a_replication_past_the_period_or_of_no_length_raises(seed, index, length, error):
    with pytest.raises(error):
        kalmir.replication_engine(seed, index, length)


@pytest.mark.parametrize("steps", [0, 1, 12345, 2**31 - 3])
def test_the_distance_is_the_draws_between(steps):
    start = kalmir.LehmerEngine(20261225)
    engine = start.copy()
    engine.discard(steps)
    assert engine - start == steps
    assert start - engine == (2**31 - 2 - steps) % (2**31 - 2)


def test_the_distance_takes_only_engines():
    with pytest.raises(TypeError):
        kalmir.LehmerEngine(1) - 1

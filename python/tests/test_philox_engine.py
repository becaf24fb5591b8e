# SPDX-License-Identifier: MIT
"""PhiloxEngine against numpy's own Philox, the external reference, drawn live:
the same key and counter give the same random_raw stream. Then discard and
numpy's advance, the distance, copies and pickles, the replications'
addressing, the arguments refused, and the C++ known-answer file's Philox lines
reproduced from numpy's values and the unit draw rule."""
import copy
import pathlib
import pickle
import re

import numpy as np
import pytest

import kalmir

KEYS = [0, 1, 42, 2**64 - 1, 2**64, 2**128 - 1, 0x13198a2e03707344_243f6a8885a308d3]
COUNTERS = [0, 1, 2**64 - 1, 2**128 - 1, 2**192 + 7, 2**256 - 2, 2**256 - 1]


def some_keys_and_counters(count):
    """Keys and counters of every size, from a fixed numpy generator."""
    rng = np.random.default_rng(20270104)
    cases = [(k, c) for k in KEYS for c in COUNTERS[:3]] + [(KEYS[-1], c) for c in COUNTERS]
    for _ in range(count):
        key_bits = int(rng.integers(1, 129))
        counter_bits = int(rng.integers(1, 257))
        cases.append((int.from_bytes(rng.bytes(16), "little") >> (128 - key_bits),
                      int.from_bytes(rng.bytes(32), "little") >> (256 - counter_bits)))
    return cases


@pytest.mark.parametrize("key, counter", some_keys_and_counters(40))
def test_the_raw_stream_is_numpys_philox(key, counter):
    ours = kalmir.PhiloxEngine(key, counter)
    theirs = np.random.Philox(key=key, counter=counter)
    # Single draws and arrays of sizes that end inside a block and on its end.
    assert [ours() for _ in range(5)] == [int(v) for v in theirs.random_raw(5)]
    for size in (1, 3, 4, 7, 1000):
        drawn = ours.random_raw(size)
        assert drawn.dtype == np.uint64
        np.testing.assert_array_equal(drawn, theirs.random_raw(size))
    assert ours.random_raw() == theirs.random_raw()
    np.testing.assert_array_equal(ours.random_raw((2, 3)), theirs.random_raw((2, 3)))


@pytest.mark.parametrize("key, counter", some_keys_and_counters(5))
def test_state_is_numpys_counter_and_buffer_position(key, counter):
    ours = kalmir.PhiloxEngine(key, counter)
    theirs = np.random.Philox(key=key, counter=counter)
    for draws in (0, 1, 2, 3, 4, 5, 9):
        state = theirs.state
        words = state["state"]["counter"]
        assert ours.counter == sum(int(w) << (64 * i) for i, w in enumerate(words))
        assert ours.position == state["buffer_pos"]
        assert ours.key == key
        ours.random_raw(draws)
        theirs.random_raw(draws)


def test_a_64_bit_key_is_the_cxx_seed():
    assert kalmir.PhiloxEngine(42) == kalmir.PhiloxEngine(key=42, counter=0)
    assert kalmir.PhiloxEngine() == kalmir.PhiloxEngine(0)
    np.testing.assert_array_equal(kalmir.PhiloxEngine(42).random_raw(8), np.random.Philox(key=42).random_raw(8))


@pytest.mark.parametrize("entropy", [0, 1234, 2**100 + 5])
def test_the_seed_sequence_rule_is_numpys_key_from_its_seed_sequence(entropy):
    # C++'s PhiloxEngine(sequence) takes the key of four 32-bit words the
    # sequence generates, low first; numpy's Philox(seed) takes its key as
    # generate_state(2, uint64), the same four words.
    w = [int(v) for v in np.random.SeedSequence(entropy).generate_state(4, np.uint32)]
    key = w[0] | w[1] << 32 | w[2] << 64 | w[3] << 96
    np.testing.assert_array_equal(kalmir.PhiloxEngine(key).random_raw(9),
                                  np.random.Philox(np.random.SeedSequence(entropy)).random_raw(9))


@pytest.mark.parametrize("blocks", [0, 1, 3, 1000, 2**62, 2**64 - 1])
def test_discard_of_whole_blocks_is_numpys_advance(blocks):
    ours = kalmir.PhiloxEngine(7, 2**64 - 3)
    theirs = np.random.Philox(key=7, counter=2**64 - 3)
    theirs.advance(blocks)
    # numpy advances by counters: from a fresh engine, four draws each.
    remaining = 4 * blocks
    while remaining:
        step = min(remaining, 2**64 - 1)
        ours.discard(step)
        remaining -= step
    np.testing.assert_array_equal(ours.random_raw(9), theirs.random_raw(9))
    # After draws numpy drops the rest of the block: the engine of the
    # advanced counter, at the block's end.
    theirs = np.random.Philox(key=7, counter=5)
    theirs.random_raw(2)
    theirs.advance(blocks)
    np.testing.assert_array_equal(kalmir.PhiloxEngine(7, 6 + blocks).random_raw(5), theirs.random_raw(5))


@pytest.mark.parametrize("first, count", [(0, 0), (0, 1), (1, 3), (3, 4), (2, 1001), (5, 2**64 - 1)])
def test_discard_and_distance_agree_with_draws(first, count):
    start = kalmir.PhiloxEngine(2**100 + 3, 2**256 - 5)
    start.random_raw(first) if first else None
    engine = start.copy()
    engine.discard(count)
    assert engine - start == count
    if count < 5000:
        stepped = start.copy()
        stepped.random_raw(count) if count else None
        assert stepped == engine


def test_distance_refuses_other_keys_and_engines_behind():
    a = kalmir.PhiloxEngine(1)
    b = a.copy()
    b.discard(10)
    with pytest.raises(ValueError, match="different keys"):
        kalmir.PhiloxEngine(2) - a
    with pytest.raises(ValueError, match="2\\^64"):
        a - b


def test_copies_pickles_and_repr_keep_the_whole_state():
    engine = kalmir.PhiloxEngine(2**127 + 5, 2**200 + 9)
    engine.random_raw(6)
    for other in (engine.copy(), copy.copy(engine), copy.deepcopy(engine), eval("kalmir." + repr(engine)[7:])) + tuple(
            pickle.loads(pickle.dumps(engine, protocol)) for protocol in range(pickle.HIGHEST_PROTOCOL + 1)):
        assert other == engine
        assert other is not engine
        np.testing.assert_array_equal(other.random_raw(5), engine.copy().random_raw(5))
    assert repr(kalmir.PhiloxEngine(42)) == "kalmir.PhiloxEngine(key=42, counter=0)"
    one = kalmir.PhiloxEngine(42)
    one()
    assert repr(one) == "kalmir.PhiloxEngine(key=42, counter=1, position=1)"


@pytest.mark.parametrize("index", [0, 1, 2, 2**64 - 1])
def test_replication_k_is_numpys_philox_at_counter_k_times_2_to_128(index):
    plain = kalmir.philox_replication_engine(99, index)
    assert plain == kalmir.PhiloxEngine(99, index << 128)
    np.testing.assert_array_equal(plain.random_raw(10), np.random.Philox(key=99, counter=index << 128).random_raw(10))
    replication = kalmir.PhiloxReplicationEngine(99, index, 6)
    assert [replication() for _ in range(6)] == [int(v) for v in
                                                 np.random.Philox(key=99, counter=index << 128).random_raw(6)]
    before = copy.copy(replication)
    with pytest.raises(kalmir.OverrunError, match="replication %d, of length 6 draws, 6 draws made" % index):
        replication()
    assert replication == before and replication.used == 6
    assert replication.start == kalmir.philox_replication_engine(99, index)


def test_replications_round_trip_and_compare():
    replication = kalmir.PhiloxReplicationEngine(2**70 + 1, 3, 100)
    for _ in range(7):
        replication()
    assert repr(replication) == "kalmir.PhiloxReplicationEngine(%d, 3, 100, used=7)" % (2**70 + 1)
    for other in [copy.deepcopy(replication), eval("kalmir." + repr(replication)[7:])] + [
            pickle.loads(pickle.dumps(replication, protocol)) for protocol in range(pickle.HIGHEST_PROTOCOL + 1)]:
        assert other == replication
        assert other.engine == replication.engine
        assert (other.key, other.index, other.length, other.used) == (2**70 + 1, 3, 100, 7)
    assert replication != kalmir.PhiloxReplicationEngine(2**70 + 1, 3, 100, used=6)
    listed = kalmir.philox_replications(5, 3, 10)
    assert listed == [kalmir.PhiloxReplicationEngine(5, i, 10) for i in range(3)]
    assert kalmir.philox_replications(5, 1)[0].length == 2**64 - 1


@pytest.mark.parametrize("call, error, message", [
    (lambda: kalmir.PhiloxEngine(-1), ValueError, "key must be non-negative"),
    (lambda: kalmir.PhiloxEngine(2**128), ValueError, "key must be below 2\\*\\*128"),
    (lambda: kalmir.PhiloxEngine(0, -1), ValueError, "counter must be non-negative"),
    (lambda: kalmir.PhiloxEngine(0, 2**256), ValueError, "counter must be below 2\\*\\*256"),
    (lambda: kalmir.PhiloxEngine(0, 0, 0), ValueError, "position must be from 1 to 4"),
    (lambda: kalmir.PhiloxEngine(0, 0, 5), ValueError, "position must be at most 4"),
    (lambda: kalmir.PhiloxEngine(1.0), TypeError, "key must be an integer"),
    (lambda: kalmir.PhiloxEngine(seed=1), TypeError, "unexpected keyword argument 'seed'"),
    (lambda: kalmir.PhiloxEngine(1).discard(2**64), ValueError, "count must be below 2\\*\\*64"),
    (lambda: kalmir.PhiloxEngine(1).discard(-1), ValueError, "count must be non-negative"),
    (lambda: kalmir.PhiloxEngine(1).random_raw(-1), ValueError, "size must be non-negative"),
    (lambda: kalmir.PhiloxReplicationEngine(1, 0, 0), ValueError, "length must be at least 1"),
    (lambda: kalmir.PhiloxReplicationEngine(1, 2**64, 5), ValueError, "index must be below 2\\*\\*64"),
    (lambda: kalmir.PhiloxReplicationEngine(1, -1, 5), ValueError, "index must be non-negative"),
    (lambda: kalmir.PhiloxReplicationEngine(1, 0, 2**64), ValueError, "length must be below 2\\*\\*64"),
    (lambda: kalmir.PhiloxReplicationEngine(1, 0, 5, used=6), ValueError, "used must be at most the length 5"),
    (lambda: kalmir.PhiloxReplicationEngine(2**128, 0, 5), ValueError, "key must be below 2\\*\\*128"),
    (lambda: kalmir.philox_replications(1, 0), ValueError, "count must be at least 1"),
    (lambda: kalmir.philox_replications(1, 2, 0), ValueError, "length must be at least 1"),
    (lambda: kalmir.philox_replication_engine(1, -1), ValueError, "index must be non-negative"),
])
def test_bad_arguments_are_refused(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_a_refused_call_leaves_the_engine_unchanged():
    engine = kalmir.PhiloxEngine(3)
    engine.random_raw(2)
    before = engine.copy()
    for bad in (-1, 2**64, 1.5):
        with pytest.raises((ValueError, TypeError)):
            engine.discard(bad)
        assert engine == before


# The C++ known answers of the Philox source, reproduced independently: the
# raw values from numpy's Philox, the unit draws from the rule written out in
# integers, ((raw >> 1) | 1) / 2**63 as x87 fields.
FILE = pathlib.Path(__file__).resolve().parents[2] / "tests" / "known_answers" / "philox.txt"
LINE = re.compile(r"^(?P<way>raw|unit_draw) key=(?P<key>\S+) counter=(?P<counter>\S+) skip=(?P<skip>\d+)"
                  r" count=(?P<count>\d+) first=(?P<first>\S+) last=(?P<last>\S+)"
                  r" digest=(?P<digest>[0-9a-f]{16}) end=(?P<end>\S+)/(?P<position>[1-4])$")


def words(text):
    return sum(int(w) << (64 * i) for i, w in enumerate(text.split(",")))


def fnv(values, width):
    digest = 0xCBF29CE484222325
    for value in values:
        for byte in value.to_bytes(width, "big"):
            digest = ((digest ^ byte) * 0x100000001B3) % 2**64
    return digest


def unit_fields(raw):
    numerator = (raw >> 1) | 1
    shift = 64 - numerator.bit_length()
    return (16383 - shift) << 64 | numerator << shift  # sign-and-exponent above the significand


def file_cases():
    # The source's own lines; the generators' variate lines follow them (test_sources.py).
    lines = [line for line in FILE.read_text().splitlines() if line.startswith(("raw ", "unit_draw "))]
    return [LINE.match(line) for line in lines]


@pytest.mark.parametrize("case", file_cases(), ids=lambda m: m.string[:60] if m else "unread")
def test_the_known_answer_files_philox_lines_are_numpys(case):
    assert case is not None
    key, counter, skip, count = words(case["key"]), words(case["counter"]), int(case["skip"]), int(case["count"])
    theirs = np.random.Philox(key=key, counter=counter)
    # numpy advances whole counters; the rest of the skip by draws.
    theirs.advance(skip // 4)
    theirs.random_raw(skip % 4)
    raw = [int(v) for v in theirs.random_raw(count)]
    if case["way"] == "raw":
        values, width, text = raw, 8, lambda v: "%016x" % v
    else:
        values, width, text = [unit_fields(v) for v in raw], 10, lambda v: "%04x:%016x" % (v >> 64, v % 2**64)
    assert text(values[0]) == case["first"]
    assert text(values[-1]) == case["last"]
    assert "%016x" % fnv(values, width) == case["digest"]
    state = theirs.state
    assert sum(int(w) << (64 * i) for i, w in enumerate(state["state"]["counter"])) == words(case["end"])
    assert state["buffer_pos"] == int(case["position"])
    ours = kalmir.PhiloxEngine(key, counter)
    ours.discard(skip)
    np.testing.assert_array_equal(ours.random_raw(count), np.array(raw, dtype=np.uint64))

# SPDX-License-Identifier: MIT
"""Draws of one value and of arrays: the arrays are the single draws rounded
to single precision, from an engine as from the shared state, of any shape;
and a program's run reproduced from its clock second."""
import pathlib
import threading

import numpy as np
import pytest

import kalmir

GENERATORS = {
    "uniform(2,10)": lambda s, size=None: s.uniform(2, 10, size=size),
    "uniform()": lambda s, size=None: s.uniform(size=size),
    "exponential(10)": lambda s, size=None: s.exponential(10, size=size),
    "normal(10,2)": lambda s, size=None: s.normal(10, 2, size=size),
    "erlang(10,3)": lambda s, size=None: s.erlang(10, 3, size=size),
    "constant(2.5)": lambda s, size=None: s.constant(2.5, size=size),
}


@pytest.mark.parametrize("name", GENERATORS)
def test_an_array_holds_the_single_draws_rounded_to_single(name):
    generate = GENERATORS[name]
    singles, whole = kalmir.LehmerEngine(99), kalmir.LehmerEngine(99)
    expected = np.array([generate(singles) for _ in range(1000)], dtype=np.longdouble).astype(np.float32)
    values = generate(whole, 1000)
    assert values.dtype == np.float32 and values.shape == (1000,)
    assert values.tobytes() == expected.tobytes()
    assert whole == singles


@pytest.mark.parametrize("name", GENERATORS)
def test_the_shared_state_gives_what_an_engine_in_its_state_gives(name):
    generate = GENERATORS[name]
    kalmir.seed_shared_state(1766400000)
    engine = kalmir.LehmerEngine(1766400000)
    assert generate(kalmir, 700).tobytes() == generate(engine, 700).tobytes()
    assert kalmir.shared_state() == engine.state
    assert generate(kalmir) == generate(engine)
    assert kalmir.shared_state() == engine.state


@pytest.mark.parametrize("size, shape", [(0, (0,)), (5, (5,)), ((2, 3), (2, 3)), ((), ()), ((4, 0), (4, 0)),
                                         (np.int64(3), (3,))])
def test_size_gives_the_shape(size, shape):
    engine, flat = kalmir.LehmerEngine(3), kalmir.LehmerEngine(3)
    values = engine.normal(0, 1, size=size)
    assert values.shape == shape
    assert values.ravel().tobytes() == flat.normal(0, 1, size=int(np.prod(shape))).tobytes()


def test_parameters_are_the_library_s():
    engine = kalmir.LehmerEngine(1)
    assert engine.uniform(10, 2) == kalmir.LehmerEngine(1).uniform(2, 10)  # bounds in either order
    for value in (0, -4):
        assert engine.constant(value) == 1 and engine.constant(value, size=2).tolist() == [1, 1]
    before = engine.state
    engine.constant(2.5, size=10)
    assert engine.state == before  # a constant draws nothing


@pytest.mark.parametrize("order", [0, -3])
def test_an_order_of_0_or_less_is_1(order):
    a, b = kalmir.LehmerEngine(1), kalmir.LehmerEngine(1)
    assert a.erlang(10, order, size=50).tobytes() == b.erlang(10, 1, size=50).tobytes()


def test_threads_drawing_from_one_engine_take_every_draw_once():
    engine = kalmir.LehmerEngine(5)
    threads = [threading.Thread(target=lambda: [engine.exponential(1, size=10000) for _ in range(20)])
               for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    expected = kalmir.LehmerEngine(5)
    expected.discard(4 * 20 * 10000)
    assert engine == expected


GOLDEN = pathlib.Path(__file__).resolve().parents[2] / "tests" / "golden"


def golden_runs():
    """The golden runs of VERTPROB that draw a sample: clock second, count,
    letter, parameters and the mean the program wrote."""
    for path in sorted(GOLDEN.glob("*.out")):
        words = path.stem.split("_")
        clock = 1
        if words[0].startswith("at"):
            clock = int(words.pop(0)[2:])
        text = path.read_bytes().decode("cp437")
        if len(words) < 2 or words[1] not in "engl" or "Mittelwert:" not in text:
            continue
        count = int(words[0])
        p1, p2 = ([int(w) for w in words[2:]] + [10, 2][len(words) - 2:])[:2]
        mean = text.split("Mittelwert:")[1].split("\r\n")[0]
        if count >= 1:
            yield pytest.param(clock, count, words[1], p1, p2, mean, id=path.stem)


@pytest.mark.parametrize("clock, count, letter, p1, p2, mean", golden_runs())
def test_a_vertprob_mean_from_its_clock_second(clock, count, letter, p1, p2, mean):
    kalmir.seed_shared_state(kalmir.seed_for_clock(clock))
    sample = {"e": lambda: kalmir.exponential(p1, size=count), "n": lambda: kalmir.normal(p1, p2, size=count),
              "g": lambda: kalmir.uniform(p1, p2, size=count), "l": lambda: kalmir.erlang(p1, p2, size=count)}
    values = sample[letter]()
    total = np.add.accumulate(values, dtype=np.float32)[-1]  # in order, in single precision
    # The program writes the single-precision mean with six decimals, without
    # the zeros at the end.
    computed = np.float32(np.longdouble(total) / count)
    assert f"{float(computed):.6f}".rstrip("0").rstrip(".") == mean


@pytest.mark.parametrize("second, state", [(0, 1), (1, 1), (1766400000, 1766400000), (2**31 - 1, 2**31),
                                           (2**32 - 2, 2**32 - 1), (2**32 + 5, 5)])
def test_a_clock_second_gives_the_program_s_start_state(second, state):
    assert kalmir.seed_for_clock(second) == state

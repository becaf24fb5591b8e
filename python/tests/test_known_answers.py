# SPDX-License-Identifier: MIT
"""The library's known answers reproduced from Python, line by line: from the
shared state (the module's functions) and from an engine in the same state."""
import numpy as np
import pytest

import kalmir
from known_answers import cases, draw, line_of

CASES = cases()


def case_id(case):
    return case.group(0).split(" count=")[0]


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_the_shared_state_gives_the_line(case):
    count = int(case["count"])
    kalmir.seed_shared_state(int(case["seed"]))
    if case["way"] == "engine":
        # The states, read back from the unit draws (state * 2**-31, exact).
        values = [int(kalmir.unit_draw() * 2**31) for _ in range(count)]
    elif case["way"] == "unit_draw":
        values = [kalmir.unit_draw() for _ in range(count)]
    elif case["way"] == "next":
        values = [draw(kalmir, case) for _ in range(count)]
    else:
        values = draw(kalmir, case, size=count)
    # The file's seed 4000000000 is a raw state above the modulus; seeding
    # reduces it first, which leaves every later state the same.
    assert line_of(case, values, kalmir.shared_state()) == case.group(0)


@pytest.mark.parametrize("case", [c for c in CASES if c["way"] != "unit_draw"], ids=case_id)
def test_an_engine_gives_the_line(case):
    count = int(case["count"])
    engine = kalmir.LehmerEngine(int(case["seed"]))
    if case["way"] == "engine":
        values = engine.random_raw(count).tolist()
    elif case["way"] == "next":
        values = [draw(engine, case) for _ in range(count)]
    else:
        values = draw(engine, case, size=count)
    assert line_of(case, values, engine.state) == case.group(0)


def test_the_file_has_every_way_and_generator():
    seen = {(c["way"], c["generator"]) for c in CASES}
    for generator in ("uniform", "exponential", "normal", "erlang"):
        assert {("next", generator), ("fill", generator)} <= seen
    assert {("engine", None), ("unit_draw", None), ("next", "constant")} <= seen


def test_a_single_draw_is_the_extended_value_exactly():
    # 117.58011852081738269..., the first exponential draw from state 1 (mean 10),
    # needs all 64 bits of the x87 significand: numpy.longdouble holds them.
    kalmir.seed_shared_state(1)
    x = kalmir.exponential(10)
    assert isinstance(x, np.longdouble)
    assert np.finfo(np.longdouble).nmant >= 63
    assert x != np.longdouble(float(x))

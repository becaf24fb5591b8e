# SPDX-License-Identifier: MIT
"""The generators over both sources: PhiloxEngine and PhiloxReplicationEngine
have LehmerEngine's generator methods, the same arithmetic on the Philox unit
draws. The unit draws and the uniform variates against numpy's own Philox
stream and the unit draw rule, computed here in numpy.longdouble; every
generator's arrays against its single draws; the replication's count and
overrun; and a model run on both sources, as docs/statistics.md shows it."""
import pathlib
import re
import subprocess
import sys

import numpy as np
import pytest

import kalmir

# numpy.longdouble is the x87 format only on x86: elsewhere the exact
# comparisons below would need the library's own extended type.
X87 = np.finfo(np.longdouble).nmant == 63


def numpy_units(key, count):
    """numpy's Philox raw values as the unit draw rule makes them: ((raw >> 1) | 1) * 2**-63."""
    raw = np.random.Philox(key=key).random_raw(count)
    numerators = (raw >> np.uint64(1)) | np.uint64(1)
    return numerators.astype(np.longdouble) * np.longdouble(2) ** -63


@pytest.mark.skipif(not X87, reason="numpy.longdouble is not the x87 format here")
@pytest.mark.parametrize("key", [0, 42, 2**64 + 5])
def test_unit_draws_and_uniform_variates_follow_numpys_philox(key):
    units = numpy_units(key, 1000)
    engine = kalmir.PhiloxEngine(key)
    assert [engine.unit_draw() for _ in range(10)] == list(units[:10])
    # u * (upper - lower) + lower in extended precision, rounded once to double.
    expected = (units[10:] * np.longdouble(8) + np.longdouble(2)).astype(np.float64)
    assert np.array_equal(engine.uniform(2, 10, size=990, dtype=np.float64), expected)
    assert engine - kalmir.PhiloxEngine(key) == 1000


@pytest.mark.parametrize("key", [0, 42])
def test_exponential_variates_are_minus_the_mean_times_the_log_of_the_unit_draws(key):
    units = numpy_units(key, 2000).astype(np.float64)
    drawn = kalmir.PhiloxEngine(key).exponential(10, size=2000, dtype=np.float64)
    assert np.allclose(drawn, -10 * np.log(units), rtol=1e-15, atol=0)


DRAWS = [
    ("uniform", (2, 10)),
    ("exponential", (10,)),
    ("normal", (10, 2)),
    ("erlang", (10, 3)),
    ("constant", (2.5,)),
]


@pytest.mark.parametrize("name, parameters", DRAWS)
@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_an_array_is_the_single_draws_rounded_once(name, parameters, dtype):
    single = kalmir.PhiloxEngine(7, counter=3, position=2)
    filled = single.copy()
    expected = np.array([getattr(single, name)(*parameters, dtype=dtype) for _ in range(777)], dtype=dtype)
    assert np.array_equal(getattr(filled, name)(*parameters, size=777, dtype=dtype), expected)
    assert filled == single


@pytest.mark.parametrize("name, parameters", DRAWS)
def test_the_two_sources_give_other_values_from_the_same_arithmetic(name, parameters):
    lehmer = getattr(kalmir.LehmerEngine(42), name)(*parameters, size=100)
    philox = getattr(kalmir.PhiloxEngine(42), name)(*parameters, size=100)
    assert lehmer.dtype == philox.dtype == np.float32
    assert name == "constant" or not np.array_equal(lehmer, philox)


def test_a_replication_counts_its_draws_and_refuses_past_its_length():
    replication = kalmir.PhiloxReplicationEngine(42, 3, 100)
    plain = kalmir.philox_replication_engine(42, 3)
    assert np.array_equal(replication.erlang(10, 2, size=50), plain.erlang(10, 2, size=50))
    assert replication.used == 100 and replication.engine == plain
    with pytest.raises(kalmir.OverrunError):
        replication.exponential(10)
    assert replication.used == 100
    # A fill past the length: refused whole.
    fresh = kalmir.PhiloxReplicationEngine(42, 3, 100)
    with pytest.raises(kalmir.OverrunError):
        fresh.normal(0, 1, size=60)
    assert fresh.used == 0 and fresh.engine == kalmir.philox_replication_engine(42, 3)


def mean_wait(engine, customers=100_000):
    """docs/statistics.md's M/M/1 queue: the waits of Lindley's recursion, w' = max(0, w + s - a), as the
    walk of the sums of s - a less its lowest point so far."""
    service = engine.exponential(8.0, size=customers, dtype=np.float64)
    between = engine.exponential(10.0, size=customers, dtype=np.float64)
    walk = np.concatenate(([0.0], np.cumsum(service - between)[:-1]))
    return float(np.mean(walk - np.minimum.accumulate(walk)))


def test_the_queue_of_the_statistics_page_runs_on_both_sources():
    lehmer = [mean_wait(kalmir.replication_engine(20270104, k, 2 * 100_000)) for k in range(4)]
    philox = [mean_wait(kalmir.philox_replication_engine(20270104, k)) for k in range(4)]
    # Both near the exact 32, within what four replications of 10^5 customers allow.
    assert abs(np.mean(lehmer) - 32) < 6 and abs(np.mean(philox) - 32) < 6


KNOWN = pathlib.Path(__file__).resolve().parents[2] / "tests" / "known_answers" / "philox.txt"
UNIFORM_LINE = re.compile(r"^(?P<way>next|fill|fill64) uniform\(2,10\) key=(?P<key>\S+) counter=(?P<counter>\S+) "
                          r"skip=(?P<skip>\d+) count=(?P<count>\d+) .* digest=(?P<digest>[0-9a-f]{16}) ")


def words(text):
    return sum(int(w) << (64 * i) for i, w in enumerate(text.split(",")))


def fnv(chunks):
    digest = 0xCBF29CE484222325
    for chunk in chunks:
        for byte in chunk:
            digest = ((digest ^ byte) * 0x100000001B3) % 2**64
    return digest


def big_endian_fields(value):
    """An x87 value's sign-and-exponent field and significand, most significant byte first."""
    raw = value.tobytes()
    return raw[9::-1][:2] + raw[7::-1]


def uniform_lines():
    return [m for m in map(UNIFORM_LINE.match, KNOWN.read_text().splitlines()) if m]


@pytest.mark.skipif(not X87, reason="numpy.longdouble is not the x87 format here")
@pytest.mark.parametrize("line", uniform_lines(), ids=lambda m: m.group("way") + " " + m.group("key")[:12])
def test_the_known_answer_files_uniform_lines_are_numpys_philox_and_the_rule(line):
    key, counter, skip, count = words(line["key"]), words(line["counter"]), int(line["skip"]), int(line["count"])
    raw = np.random.Philox(key=key, counter=counter).random_raw(skip + count)[skip:]
    units = ((raw >> np.uint64(1)) | np.uint64(1)).astype(np.longdouble) * np.longdouble(2) ** -63
    values = units * np.longdouble(8) + np.longdouble(2)
    if line["way"] == "next":
        digest = fnv(big_endian_fields(v) for v in values)
    else:
        dtype = np.float32 if line["way"] == "fill" else np.float64
        digest = fnv(v.tobytes()[::-1] for v in values.astype(dtype))
        # And the module's own array of that start gives the same values.
        engine = kalmir.PhiloxEngine(key, counter)
        engine.discard(skip)
        assert np.array_equal(engine.uniform(2, 10, size=count, dtype=dtype), values.astype(dtype))
    assert f"{digest:016x}" == line["digest"]


def test_the_statistics_pages_queue_in_python_prints_what_the_page_shows():
    page = (pathlib.Path(__file__).resolve().parents[2] / "docs" / "statistics.md").read_text()
    section = page[page.index("### A result that does not differ"):]
    shown = re.search(r"^prints\n\n```\n(.*?)```$", section, re.S | re.M).group(1)
    program = re.search(r"^```python\n(.*?)```$", section, re.S | re.M).group(1)
    result = subprocess.run([sys.executable, "-c", program], stdout=subprocess.PIPE, text=True, check=True)
    assert result.stdout == shown

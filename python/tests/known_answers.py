# SPDX-License-Identifier: MIT
"""The known-answer file of the C++ library (tests/known_answers/generators.txt),
read and reproduced: each line's values drawn from Python and written in the
file's own form."""
import pathlib
import re

import numpy as np

import kalmir

FILE = pathlib.Path(__file__).resolve().parents[2] / "tests" / "known_answers" / "generators.txt"

LINE = re.compile(r"^(?P<way>engine|unit_draw|next|fill)(?: (?P<generator>\w+)\((?P<parameters>[^)]*)\))?"
                  r" seed=(?P<seed>\d+) count=(?P<count>\d+) first=(?P<first>\S+) last=(?P<last>\S+)"
                  r" digest=(?P<digest>[0-9a-f]{16}) state=(?P<state>\d+)$")


def cases():
    """Every line of the file but its comments, as the match of LINE."""
    lines = [line for line in FILE.read_text().splitlines() if line and not line.startswith("#")]
    matches = [LINE.match(line) for line in lines]
    unread = [line for line, match in zip(lines, matches) if match is None]
    assert not unread, f"lines of {FILE} not understood: {unread[:3]}"
    return matches


def extended_bits(value):
    """An extended value (numpy.longdouble) as its x87 fields: sign and exponent,
    64-bit significand. From the value, not its bytes, so the same on any long
    double that holds it."""
    value = np.longdouble(value)
    sign = 0x8000 if np.signbit(value) else 0
    if value == 0:
        return sign, 0
    fraction, exponent = np.frexp(abs(value))  # fraction in [0.5, 1)
    return sign | (int(exponent) + 16382), int(np.ldexp(fraction, 64))


def fnv1a(data):
    digest = 0xCBF29CE484222325
    for byte in data:
        digest = ((digest ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return digest


def extended_text(value):
    sign_exponent, significand = extended_bits(value)
    return f"{sign_exponent:04x}:{significand:016x}"


def extended_bytes(values):
    out = bytearray()
    for value in values:
        sign_exponent, significand = extended_bits(value)
        out += sign_exponent.to_bytes(2, "big") + significand.to_bytes(8, "big")
    return bytes(out)


def line_of(case, values, state):
    """The file's line for these values: states (int), extended values
    (numpy.longdouble) or a float32 array."""
    if case["way"] == "engine":
        data = np.asarray(values, dtype=">u4").tobytes()
        first, last = str(values[0]), str(values[-1])
    elif case["way"] == "fill":
        data = np.asarray(values, dtype=">f4").tobytes()
        first, last = (f"{int(v):08x}" for v in np.asarray(values).view(np.uint32)[[0, -1]])
    else:
        data = extended_bytes(values)
        first, last = extended_text(values[0]), extended_text(values[-1])
    head = case["way"] + (f" {case['generator']}({case['parameters']})" if case["generator"] else "")
    return (f"{head} seed={case['seed']} count={len(values)} first={first} last={last}"
            f" digest={fnv1a(data):016x} state={state}")


def draw(source, case, size=None):
    """The case's generator drawn from source (an engine, or the module: the
    shared state) once, or size values at once."""
    parameters = [float(p) for p in case["parameters"].split(",")]
    generator = case["generator"]
    if generator == "erlang":
        return source.erlang(parameters[0], int(parameters[1]), size=size)
    return getattr(source, generator)(*parameters, size=size)

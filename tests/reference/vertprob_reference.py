#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Independent reference model of VERTPROB, used to write its golden outputs.

Usage:
  vertprob_reference.py ARG...           write the bytes of `VERTPROB ARG...`
                                         (run with the clock stopped at second 1)
  vertprob_reference.py --self-test      check the model against known values
  vertprob_reference.py --write-golden DIR
                                         write the golden files of the
                                         end-to-end tests into DIR

Every real is an exact Fraction; each operation that the program performs in
x87 extended precision is followed by round_to(..., 64), and each store into a
single or double variable by round_to(..., 24) or round_to(..., 53).  The
logarithm is the correctly rounded one the programs promise, computed in
decimal at enough digits and rounded once to double, without any libm; the
square root is math.sqrt, which IEEE 754 requires to be correctly rounded.
Only the completed-run path is modelled (a valid letter, a count of at least 2 or a negative count, at most
four arguments).
"""

import decimal
import math
import os
import struct
import sys
from decimal import Decimal
from fractions import Fraction

# --------------------------------------------------------------------------
# Rounding

# Exponent range (of the leading bit) per significand width; the values met
# here never leave it, so reaching a bound means the model went wrong.
_EXPONENT_RANGE = {24: (-126, 127), 53: (-1022, 1023), 64: (-16382, 16383)}


def floor_log2(a):
    """e with 2**e <= a < 2**(e+1), for a Fraction a > 0."""
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    # 2**e <= a  <=>  n >= d * 2**e
    if e >= 0:
        if n < (d << e):
            e -= 1
    elif (n << -e) < d:
        e -= 1
    return e


def round_to(x, bits):
    """x rounded to nearest, ties to even, to a `bits`-bit significand."""
    x = Fraction(x)
    if x == 0:
        return Fraction(0)
    negative = x < 0
    a = -x if negative else x
    e = floor_log2(a)
    shift = bits - 1 - e            # a * 2**shift has `bits` integer bits
    n, d = a.numerator, a.denominator
    if shift >= 0:
        n <<= shift
    else:
        d <<= -shift
    q, r = divmod(n, d)
    if 2 * r > d or (2 * r == d and q & 1):
        q += 1
    result = Fraction(q, 1 << shift) if shift >= 0 else Fraction(q << -shift)
    low, high = _EXPONENT_RANGE[bits]
    assert low <= floor_log2(result) <= high, (x, bits)
    return -result if negative else result


def ext(x):
    """One extended-precision operation's result."""
    return round_to(x, 64)


# Significant digits of the first try at a logarithm: 53 bits need 16, and
# the rest leave room enough that a second try is rare.
_LN_DIGITS = 30


def to_double(x):
    return round_to(x, 53)


def to_float(x):
    return round_to(x, 24)


def ln(x, digits=None):
    """Natural logarithm of a double argument, correctly rounded to double.

    Independent of any libm: decimal's ln is correctly rounded at the
    context's precision, so the true logarithm lies within half a unit of the
    result's last digit.  When both ends of that interval round to the same
    double, that double is the correctly rounded logarithm; otherwise the
    true value is too close to a rounding boundary for these digits, and the
    logarithm is taken again with twice as many (digits: the first try's,
    for the self-test of that path).  (ln x is irrational for
    every double x other than 1, so it never lies on a boundary and the loop
    ends.)
    """
    x = to_double(x)
    assert x > 0, x
    if x == 1:
        return Fraction(0)
    argument = Decimal(float(x))            # exact: a double is a dyadic fraction
    digits = digits or _LN_DIGITS
    while True:
        context = decimal.Context(prec=digits, rounding=decimal.ROUND_HALF_EVEN,
                                  Emin=-999999, Emax=999999)
        approximation = context.ln(argument)
        centre = Fraction(approximation)
        half_unit = Fraction(10) ** (approximation.adjusted() - digits + 1) / 2
        low, high = to_double(centre - half_unit), to_double(centre + half_unit)
        if low == high:
            return low
        digits *= 2


def sqrt(x):
    """Square root of a double argument, as a double (correctly rounded)."""
    x = to_double(x)
    return Fraction(math.sqrt(float(x)))


def int16(v):
    """Low 16 bits of an integer, as a signed number."""
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


def int32(v):
    v &= 0xFFFFFFFF
    return v - 0x100000000 if v >= 0x80000000 else v


# --------------------------------------------------------------------------
# Uniform source: one shared Lehmer state for every generator

MODULUS = 2**31 - 1
MULTIPLIER = 16807
SCALE = Fraction(1, 2**31)   # 1/modulus rounded to single precision is 2**-31


class Source:
    def __init__(self, seed):
        self.seed = seed & 0xFFFFFFFF

    def unit_draw(self):
        self.seed = (MULTIPLIER * self.seed) % MODULUS
        return self.seed * SCALE     # exact: the state has at most 31 bits


# --------------------------------------------------------------------------
# Distribution generators.  Each formula with a precision that matters sits in
# a function of its own, so that the model reads like the formula.

def exponential_value(mean, ln_u):
    """-mean x ln u, one extended product, not rounded further."""
    return ext(-mean * ln_u)


def normal_s(x, y):
    """x*x + y*y: two products and a sum in extended, stored as single."""
    return to_float(ext(ext(x * x) + ext(y * y)))


def normal_f(s):
    """ln s x (-2) / s in extended, stored as double."""
    return to_double(ext(ext(ln(s) * -2) / s))


def erlang_term(w, ln_u):
    """(-w) x ln u, the summand of one Erlang stage, in extended."""
    return ext(-w * ln_u)


class UniformGenerator:
    def __init__(self, source, first, second):
        self.source = source
        if first >= second:
            self.lower, self.upper = second, first
        else:
            self.lower, self.upper = first, second

    def next(self):
        u = self.source.unit_draw()
        return ext(ext(u * ext(self.upper - self.lower)) + self.lower)


class ExponentialGenerator:
    def __init__(self, source, mean):
        self.source = source
        self.mean = mean

    def next(self):
        u = self.source.unit_draw()
        return exponential_value(self.mean, ln(u))


class NormalGenerator:
    """Polar method; only x of the accepted pair enters the variate."""

    def __init__(self, source, mean, std_dev):
        self.source = source
        self.mean = mean
        self.std_dev = std_dev

    def next(self):
        while True:
            x = to_float(ext(2 * self.source.unit_draw() - 1))
            y = to_float(ext(2 * self.source.unit_draw() - 1))
            s = normal_s(x, y)
            if s < 1:
                break
        f = normal_f(s)
        w = to_float(ext(x * sqrt(f)))
        return ext(ext(self.std_dev * w) + self.mean)


class ErlangGenerator:
    def __init__(self, source, mean, order):
        self.source = source
        self.mean = mean
        self.order = order if order > 0 else 1

    def next(self):
        w = to_float(ext(self.mean / self.order))
        total = Fraction(0)                  # held in single precision
        for _ in range(self.order):
            u = self.source.unit_draw()
            total = to_float(ext(total + erlang_term(w, ln(u))))
        return total


def squared_deviation(x, centre):
    """(x - c)^2 of the sampling loop: difference and square in extended."""
    deviation = ext(x - centre)
    return ext(deviation * deviation)


def erlang_header_variance(p1, p2):
    """(p1 / k)^2 x k with k the effective order, in extended, stored single."""
    k = p2 if p2 > 0 else 1
    q = ext(Fraction(p1) / k)
    return to_float(ext(ext(q * q) * k))


def uniform_header_variance(p1, p2):
    """(p2 - p1)^2 exact, divided by 12, stored as double."""
    return to_double(ext(Fraction((p2 - p1) ** 2) / 12))


# --------------------------------------------------------------------------
# Console text

# R[k]: the double nearest to 5 x 10^-(k+1), the real-text rounding table.
ROUNDING = [Fraction(float(f"5e-{k + 1}")) for k in range(21)]


def integer_text(v):
    return str(v)


def real_text(v):
    """The real-text rule with six places, for an exact (widened) value v."""
    v = Fraction(v)
    if v == 0:
        return "0"
    sign = ""
    a = v
    if v < 0:
        sign, a = "-", -v

    # Exponent estimate, truncated toward zero.
    product = floor_log2(a) * 2466
    exponent = abs(product) // 8192
    if product < 0:
        exponent = -exponent

    # Scaling by 10^|E| from binary powering.
    m = a
    if exponent != 0:
        f, b, n = Fraction(1), Fraction(10), abs(exponent)
        while n != 0:
            if n % 2 == 1:
                f = ext(f * b)
                n -= 1
            else:
                b = ext(b * b)
                n //= 2
        m = ext(a / f) if exponent > 0 else ext(a * f)
    m = ext(m)
    if m < 1:
        m = ext(m * 10)
        exponent -= 1

    fixed = -4 <= exponent <= 6          # chosen before rounding
    k = exponent + 6 if fixed else 6
    m = ext(m + ROUNDING[k])
    if m >= 10:
        m = ext(m / 10)
        exponent += 1

    def digit():
        nonlocal m
        d = math.floor(m)
        assert 0 <= d <= 9, m
        m = ext(ext(m - d) * 10)
        return str(d)

    if fixed:
        if exponent >= 0:
            body = "".join(digit() for _ in range(exponent + 1))
        else:
            body = "0"
        body += "."
        zeros = -exponent - 1 if exponent < -1 else 0
        body += "0" * zeros
        body += "".join(digit() for _ in range(6 - zeros))
    else:
        body = digit() + "." + "".join(digit() for _ in range(6))

    body = body.rstrip("0")
    if body.endswith("."):
        body = body[:-1]
    if not fixed:
        body += "e" + ("-" if exponent < 0 else "+") + f"{abs(exponent):02d}"
    return sign + body


# --------------------------------------------------------------------------
# The run

def parse_number(text):
    """Number rule: blanks, one sign, digits; value mod 2^32, signed."""
    i = 0
    while i < len(text) and text[i] in " \t\n\v\f\r":
        i += 1
    negative = False
    if i < len(text) and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    value = 0
    while i < len(text) and text[i] in "0123456789":
        value = (value * 10 + int(text[i])) & 0xFFFFFFFF
        i += 1
    if negative:
        value = -value
    return int32(value)


def run(args, seed=1):
    """Bytes written by a completed run of VERTPROB with these arguments."""
    assert 2 <= len(args) <= 4, "only the completed-run path is modelled"
    count = parse_number(args[0])
    letter = args[1][:1]
    p1 = int16(parse_number(args[2])) if len(args) > 2 else 10
    p2 = int16(parse_number(args[3])) if len(args) > 3 else 2
    assert count >= 2 or count < 0, "counts 0 and 1 divide by zero"

    source = Source(seed)
    f1, f2 = to_float(p1), to_float(p2)
    if letter in ("E", "e"):
        generator = ExponentialGenerator(source, f1)
        header = f"EXPONENTIALVERTEILT({p1})"
        variance = integer_text(p1 * p1)
        centre = f1
    elif letter in ("N", "n"):
        generator = NormalGenerator(source, f1, f2)
        header = f"NORMALVERTEILT({p1},{p2})"
        variance = integer_text(p2 * p2)
        centre = f1
    elif letter in ("L", "l"):
        generator = ErlangGenerator(source, f1, p2)
        header = f"ERLANGVERTEILT({p1},{p2})"
        variance = real_text(erlang_header_variance(p1, p2))
        centre = f1
    elif letter in ("G", "g"):
        generator = UniformGenerator(source, f1, f2)
        header = f"GLEICHVERTEILT({p1},{p2})"
        variance = real_text(uniform_header_variance(p1, p2))
        centre = to_float(Fraction(p1 + p2, 2))
    else:
        raise AssertionError("only the completed-run path is modelled")

    out = ["\n", "ZZ-Generatoren des Simulationssystems von KALMIR.", "\n",
           header, "\t (theoret. Streuung: ", variance, " )", "\n",
           "Anzahl ZZ: ", integer_text(count), "\n"]

    total = Fraction(0)
    square_sum = Fraction(0)
    counter = 0
    while counter < count:
        x = to_float(generator.next())
        square_sum = to_float(ext(square_sum + squared_deviation(x, centre)))
        total = to_float(ext(total + x))
        counter += 1
        out.append("   \r")
        out.append(integer_text(counter))

    mean = to_float(ext(total / count))
    out += ["\n", "Mittelwert:", real_text(mean), "\n"]
    empirical = to_float(ext(square_sum / int32(count - 1)))
    out += ["Empirische Streuung: ", real_text(empirical), "\n"]

    # Every line feed leaves the console stream as CR LF; texts are ASCII.
    return "".join(out).replace("\n", "\r\n").encode("cp437")


# --------------------------------------------------------------------------
# Golden files

GOLDEN_RUNS = [
    "1000 e", "1000 n", "1000 g", "1000 l",
    "1000 E 7", "1000 g -20 10", "1000 g -32768 32767", "1000 e -32768",
    "1000 l 10 0", "1000 l 1000 10", "1000 n -3 -7",
    "10000 N 32767 100", "10000 G 0 1",
    "2 e", "3 n", "-5 e", "-2147483648 l",
    # From this clock second the second square-sum step is right only when
    # the sum is formed in extended precision (through double: 147.304901).
    "@1084121719 2 e",
]


def golden_name(args, clock=1):
    """1000_g_-20_10.out; a run from another clock second begins at<clock>_.

    The one encoding of the golden file names: tests/programs/golden_test.cpp decodes
    them by the same rule, one run per file. No argument may be empty or hold
    "_", or the name would not decode.
    """
    if not args or any(a == "" or "_" in a for a in args):
        raise ValueError(f"arguments without a golden file name: {args!r}")
    prefix = "" if clock == 1 else f"at{clock}_"
    return prefix + "_".join(args) + ".out"


def golden_name_run(name):
    """(clock, arguments) of a golden file name: golden_name undone."""
    stem = name[:-len(".out")] if name.endswith(".out") else None
    if not stem:
        raise ValueError(f"not a golden file name: {name!r}")
    clock = 1
    if stem.startswith("at"):
        prefix, _, stem = stem.partition("_")
        clock = int(prefix[2:])
    return clock, stem.split("_")


def golden_run(line):
    """(clock, arguments) of a GOLDEN_RUNS entry: "[@clock] arg..."."""
    words = line.split()
    if words[0].startswith("@"):
        return int(words[0][1:]), words[1:]
    return 1, words


def write_golden(directory):
    os.makedirs(directory, exist_ok=True)
    for line in GOLDEN_RUNS:
        clock, args = golden_run(line)
        with open(os.path.join(directory, golden_name(args, clock)), "wb") as f:
            f.write(run(args, seed=clock))


# --------------------------------------------------------------------------
# Self-test: known values of the generators and of the real-text rule

def _close(value, expected, places):
    return abs(float(value) - expected) <= 0.5 * 10.0 ** -places


def self_test():
    failures = []

    def check(name, ok, detail=""):
        if not ok:
            failures.append(f"{name}: {detail}")

    # Every golden run's file name decodes to that run.
    for line in GOLDEN_RUNS:
        clock, args = golden_run(line)
        name = golden_name(args, clock)
        check(f"golden name {name}", golden_name_run(name) == (clock, args), golden_name_run(name))

    # Lehmer sequence from state 1.
    source = Source(1)
    states = []
    for _ in range(5):
        source.unit_draw()
        states.append(source.seed)
    check("first states", states == [16807, 282475249, 1622650073,
                                     984943658, 1144108930], states)
    for _ in range(10000 - 5):
        source.unit_draw()
    check("state after 10000 steps", source.seed == 1043618065, source.seed)

    # The logarithm, by bit pattern: ln 2, ln 2**-31 (the smallest unit
    # draw), ln 0.5, ln of the largest unit draw 1 - 2**-30, and the first
    # unit draws from state 1.
    def double_bits(value):
        return struct.unpack("<Q", struct.pack("<d", float(value)))[0]
    ln_table = [
        (Fraction(2), 0x3FE62E42FEFA39EF),
        (Fraction(1, 2**31), 0xC0357CD0E7026820),
        (Fraction(1, 2), 0xBFE62E42FEFA39EF),
        (1 - Fraction(1, 2**30), 0xBE10000000200000),
        (Fraction(16807, 2**31), 0xC027841A212557C9),
    ]
    for argument, bits in ln_table:
        check(f"ln {float(argument)!r}", double_bits(ln(argument)) == bits,
              hex(double_bits(ln(argument))))
    check("ln 1", ln(Fraction(1)) == 0)
    # With too few digits for most arguments the retry decides: the same
    # doubles as the first try at full digits.
    source = Source(1)
    for _ in range(200):
        u = source.unit_draw()
        check(f"ln retry {float(u)!r}", ln(u, digits=16) == ln(u), float(u))

    # Unit and uniform draws.
    unit_draw_table = [
        # (generator bounds, expected first draw)
        ((2, 10), 2.0000626109540462),
        ((10, 2), 2.0000626109540462),
        ((0, 10000), 0.07826369255781174),
    ]
    for bounds, expected in unit_draw_table:
        g = UniformGenerator(Source(1), *map(to_float, bounds))
        value = g.next()
        check(f"uniform {bounds}", _close(value, expected, 15), float(value))

    # Exponential, mean 10: first three draws.
    g = ExponentialGenerator(Source(1), to_float(10))
    draws = [g.next() for _ in range(3)]
    for value, expected in zip(draws, [117.58011852, 20.28461107, 2.80236100]):
        check("exponential(10)", _close(value, expected, 8), float(value))

    # Normal (10, 2): the first pair is rejected, the second gives 13.2031844.
    source = Source(1)
    x = to_float(ext(2 * source.unit_draw() - 1))
    y = to_float(ext(2 * source.unit_draw() - 1))
    s = normal_s(x, y)
    for value, expected, places in [(x, -0.99998432, 8), (y, -0.73692441, 8),
                                    (s, 1.5430262, 7)]:
        check("normal rejected pair", _close(value, expected, places),
              float(value))
    x = to_float(ext(2 * source.unit_draw() - 1))
    y = to_float(ext(2 * source.unit_draw() - 1))
    s = normal_s(x, y)
    f = normal_f(s)
    w = to_float(ext(x * sqrt(f)))
    for name, value, expected, places in [
            ("x", x, 0.51121062, 8), ("y", y, -0.08269974, 8),
            ("s", s, 0.26817554, 8), ("f", f, 9.8153135, 7),
            ("w", w, 1.6015922, 7)]:
        check(f"normal {name}", _close(value, expected, places), float(value))
    source = Source(1)
    g = NormalGenerator(source, to_float(10), to_float(2))
    value = g.next()
    check("normal(10,2)", _close(value, 13.2031844, 7), float(value))
    check("normal unit draws", source.seed == 984943658, source.seed)

    # Erlang, mean 10: orders 2, 3, and orders that fall back to 1.
    erlang_table = [(2, 68.932365, 6), (3, 46.889027, 6),
                    (0, 117.580116, 6), (-3, 117.580116, 6)]
    for order, expected, places in erlang_table:
        value = ErlangGenerator(Source(1), to_float(10), order).next()
        check(f"erlang(10,{order})", _close(value, expected, places),
              float(value))
    check("erlang order 0 is the single exponential draw rounded",
          ErlangGenerator(Source(1), to_float(10), 0).next()
          == to_float(ExponentialGenerator(Source(1), to_float(10)).next()))

    # Header variances.
    header_table = [
        (uniform_header_variance(10, 2), "5.333333"),
        (uniform_header_variance(-20, 10), "75"),
        (uniform_header_variance(-32768, 32767), "3.57903e+08"),
        (erlang_header_variance(10, 2), "50"),
        (erlang_header_variance(10, 0), "100"),
    ]
    for value, expected in header_table:
        check(f"header variance {float(value)}",
              real_text(value) == expected, real_text(value))
    check("uniform variance exact", uniform_header_variance(-32768, 32767)
          == Fraction(35790301875, 100))

    # The rounding table holds doubles, not the decimal values.
    check("rounding table", ROUNDING[0] == Fraction(1, 2)
          and f"{float(ROUNDING[1] - Fraction(1, 20)):.3g}" == "2.78e-18"
          and f"{float(ROUNDING[3] - Fraction(1, 2000)):.3g}" == "1.04e-20")

    # The real-text rule.
    d, s1 = Fraction, lambda t: to_float(Fraction(t))
    real_table = [
        (d(0), "0"), (d(0.0), "0"), (d(1), "1"), (d(-1), "-1"),
        (d(10), "10"), (d(0.5), "0.5"), (d(100.0), "100"),
        (d(816.75), "816.75"), (d(8.33333333), "8.333333"),
        (d(123.456789), "123.456789"), (d(123456), "123456"),
        (d(1234567), "1234567"), (d(1000000), "1000000"),
        (d(12345678), "12345678"), (d(16777215), "16777215"),
        (d(16777216), "1.677722e+07"), (d(20000000), "2e+07"),
        (d(99999999), "1e+08"), (d(2.5e10), "2.5e+10"),
        (d(1e100), "1e+100"), (d(0.0001), "0.0001"),
        (d(0.0001234), "0.000123"), (d(0.00001234), "1.234e-05"),
        (d(0.000099999999), "1e-04"), (d(999999.5), "999999.5"),
        (d(0.0078125), "0.007813"), (d(1.0078125), "1.007812"),
        (d(2.0078125), "2.007813"), (d(1.5e-300), "1.5e-300"),
        (s1("98.76"), "98.760002"), (s1("10.0234"), "10.0234"),
        (s1("35.857864"), "35.857864"),
        (d(-12.5), "-12.5"),
    ]
    for value, expected in real_table:
        text = real_text(value)
        check(f"real text {float(value)!r}", text == expected, text)
    check("single 98.76 exact",
          s1("98.76") == Fraction("98.76000213623046875"))
    check("integer text", [integer_text(v) for v in (0, -32768, -2147483648)]
          == ["0", "-32768", "-2147483648"])

    # Number rule.
    number_table = [("2500x", 2500), ("abc", 0), (" \t-17", -17),
                    ("+5", 5), ("4294967296", 0), ("-2147483648", -2147483648),
                    ("2147483648", -2147483648), ("", 0)]
    for text, expected in number_table:
        check(f"number {text!r}", parse_number(text) == expected,
              parse_number(text))
    for text, expected in [("40000", -25536), ("65636", 100),
                           ("70000", 4464), ("-32769", 32767)]:
        check(f"16-bit {text}", int16(parse_number(text)) == expected)

    # A whole run from the road of one run: exponential mean 10, two draws.
    head = run(["2", "e"]).split(b"\r\n")
    check("run layout", head[:4] == [
        b"", b"ZZ-Generatoren des Simulationssystems von KALMIR.",
        b"EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )",
        b"Anzahl ZZ: 2"] and head[4] == b"   \r1   \r2", head)
    check("negative count",
          run(["-5", "e"]).endswith(
              b"Anzahl ZZ: -5\r\n\r\nMittelwert:0\r\n"
              b"Empirische Streuung: 0\r\n"))

    for failure in failures:
        print("FAIL", failure)
    print(f"self-test: FAILED ({len(failures)} failures)" if failures
          else "self-test: passed")
    return 1 if failures else 0


def main(argv):
    if argv[:1] == ["--self-test"]:
        return self_test()
    if argv[:1] == ["--write-golden"] and len(argv) == 2:
        write_golden(argv[1])
        return 0
    if not argv or argv[0].startswith("--"):
        print(__doc__, file=sys.stderr)
        return 2
    sys.stdout.buffer.write(run(argv))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

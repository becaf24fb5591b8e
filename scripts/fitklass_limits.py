# SPDX-License-Identifier: MIT
"""FITKLASS's limits as scripts/make-figures computes them without running the
program: the class bounds in single precision, an ideal multinomial source and
the overlaps of runs on the one cycle. Imported by scripts/make-figures from
this folder; numpy and scipy only."""

import concurrent.futures

import numpy as np
from scipy import stats

STATES = 2**31 - 2  # the states 1 .. 2^31 - 2, one period
IDEAL_SEED = 20261231  # numpy's generator for the ideal source, fixed
CHUNK_COUNTS = 10**7  # class counts per chunk of ideal statistics, each chunk seeded by its own number


def biased_mean(classes, draws):
    """The statistic's mean where e = draws div K falls short of draws / K.

    Each class count c has mean N/K and variance N (1/K)(1 - 1/K), so
    E (c - e)^2 = N (1/K)(1 - 1/K) + (N/K - e)^2; summed over the K classes and
    divided by e: [N (1 - 1/K) + K (N/K - e)^2] / e (K - 1 where e = N/K).
    """
    e = draws // classes
    return (draws * (1 - 1 / classes) + classes * (draws / classes - e) ** 2) / e


def class_bounds(classes):
    """FITKLASS's class bounds, accumulated in single precision."""
    w = np.float32(1) / np.float32(classes)
    bounds = np.empty(classes, dtype=np.float32)
    b = w
    for j in range(classes):
        bounds[j] = b
        b = np.float32(w + b)
    return w, bounds


def states_at_or_below(bounds):
    """How many states s (1 to 2^31 - 2) give a draw, rounded to single precision, at or below each bound."""
    b = bounds.astype(np.float64)
    half = np.spacing(bounds).astype(np.float64) / 2
    s = np.floor((b + half) * 2**31)
    # A tie rounds to the even neighbour, which may be the next float up.
    s = np.where((s * 2**-31).astype(np.float32) > bounds, s - 1, s)
    return np.clip(s, 0, STATES).astype(np.int64)


def class_states(classes):
    """The states that fall into each class; the draws above the last bound count in the last class."""
    _, bounds = class_bounds(classes)
    below = states_at_or_below(bounds)
    counts = np.diff(np.concatenate([[0], below]))
    counts[-1] += STATES - below[-1]
    assert counts.sum() == STATES
    return bounds, counts


def exact_mean(classes, draws):
    """The statistic's expectation with the classes' real widths: sum of E (c - e)^2 / e, c binomial."""
    _, counts = class_states(classes)
    p = counts / STATES
    e = draws // classes
    return float(np.sum(draws * p * (1 - p) + (draws * p - e) ** 2) / e)


def bounds_survey(largest=32767):
    """For every K from 11 to largest, all at once: the last bound b(K - 1), and how many classes no draw
    reaches. A draw rounded to single precision is at most 1 (every float from 1/2 to 1 is met), so class j
    is out of reach exactly where the bound below it, b(j - 1), is 1 or more."""
    ks = np.arange(11, largest + 1)
    w = np.float32(1) / ks.astype(np.float32)
    b = w.copy()
    unreachable = np.zeros(ks.size, dtype=np.int64)
    last = np.empty(ks.size, dtype=np.float32)
    for j in range(largest):  # b holds b(j) of every K
        unreachable += (b >= 1) & (j <= ks - 2)
        last[ks - 1 == j] = b[ks - 1 == j]
        b = (w + b).astype(np.float32)
    return ks, last, unreachable


def bounds_survey_lines():
    ks, last, unreachable = bounds_survey()
    lines = ["", f"Every K from 11 to 32767 ({ks.size} values), the bounds accumulated for all at once:", "",
             "| last bound b(K − 1) | values of K | of them with classes that no state reaches |", "|---|---|---|"]
    for name, where in (("below 1", last < 1), ("at 1", last == 1), ("above 1", last > 1)):
        lines.append(f"| {name} | {np.count_nonzero(where)} | {np.count_nonzero(where & (unreachable > 0))} |")
    reached = ks[unreachable > 0]
    lines += ["", f"{reached.size} values of K have 1 to {unreachable.max()} classes that no state reaches, the last "
              f"ones, from K = {reached.min()} on (none below); {unreachable.max()} first at K = "
              f"{ks[unreachable == unreachable.max()].min()}. By how many:", "",
              "| unreachable classes | values of K | smallest such K |", "|---|---|---|"]
    for n in range(1, unreachable.max() + 1):
        lines.append(f"| {n} | {np.count_nonzero(unreachable == n)} | {ks[unreachable == n].min()} |")
    return lines


def bounds_markdown(bound_classes, mean_cases):
    """fitklass-bounds.md: the bounds of some K, a survey of every K and the biased means."""
    lines = ["FITKLASS's class bounds, accumulated in single precision (b(0) = w, b(j) = w + b(j − 1)), and the "
             "classes' real shares of the 2^31 − 2 states (a draw rounded to single precision; draws above the "
             "last bound counted in the last class):", "",
             "| K | last bound b(K − 1) | b(K − 1) − 1 | classes that no state reaches | widest class, in widths 1/K | "
             "narrowest class, in widths |", "|---|---|---|---|---|---|"]
    for k in bound_classes:
        bounds, counts = class_states(k)
        share = counts / STATES * k
        lines.append(f"| {k} | {float(bounds[-1]):.9g} | {float(bounds[-1]) - 1:+.3g} | "
                     f"{int(np.count_nonzero(counts == 0))} | {share.max():.3g} | {share[counts > 0].min():.3g} |")
    lines += bounds_survey_lines()
    lines += ["", "The statistic's expectation where e = draws div K falls short of draws / K: by the formula "
              "[N(1 − 1/K) + K(N/K − e)²] / e with equal widths, and exactly with the real widths:", "",
              "| K | draws | by the formula | with the real widths |", "|---|---|---|---|"]
    for k, n in mean_cases:
        lines.append(f"| {k} | {n} | {biased_mean(k, n):.1f} | {exact_mean(k, n):.1f} |")
    return "\n".join(lines) + "\n"


def _ideal_chunk(classes, draws, chunk, size):
    rng = np.random.default_rng([IDEAL_SEED, classes, draws, chunk])
    counts = rng.multinomial(draws, np.full(classes, 1 / classes), size=size)
    e = draws // classes
    return (((counts - e) ** 2).sum(axis=1) / e).astype(np.float32)


def ideal_statistics(classes, draws, samples, jobs):
    """FITKLASS's statistic, in its single precision, for draws that fall into the K classes with equal
    chance: chunk c of 10^7 / K samples from numpy's generator seeded [IDEAL_SEED, K, draws, c], so that the
    samples are the same whatever the jobs, and the first n of them are those of a smaller run."""
    chunk = CHUNK_COUNTS // classes
    sizes = [min(chunk, samples - start) for start in range(0, samples, chunk)]
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        parts = pool.map(_ideal_chunk, *zip(*[(classes, draws, c, size) for c, size in enumerate(sizes)]))
        return np.concatenate(list(parts))


def runs_for_p(d, p=0.001):
    """The runs R at which a KS test of R runs, at the distance d, gives p (asymptotically)."""
    return (stats.kstwo.isf(p, 10**6) * 10**3 / d) ** 2


def overlapping_pairs(positions, length):
    """How many pairs of runs of length draws, starting at these positions on the cycle, share a draw."""
    p = np.sort(np.asarray(positions, dtype=np.int64))
    ahead = np.concatenate([p, p + STATES])
    return int(np.sum(np.searchsorted(ahead, p + length, side="left") - np.arange(p.size) - 1))


def shared_draws(positions, length):
    """The share of the runs' draws that another of the runs draws too, and of the cycle they cover."""
    p = np.asarray(positions, dtype=np.int64)
    starts = np.concatenate([p, p[p + length > STATES] - STATES])
    ends = np.minimum(starts + length, STATES)
    starts = np.maximum(starts, 0)
    edges = np.concatenate([starts, ends])
    step = np.concatenate([np.ones(starts.size, np.int64), -np.ones(ends.size, np.int64)])
    order = np.argsort(edges, kind="stable")
    depth = np.cumsum(step[order])[:-1]
    width = np.diff(edges[order])
    return float(np.sum(width * depth * (depth > 1)) / (p.size * length)), float(np.sum(width * (depth > 0)) / STATES)

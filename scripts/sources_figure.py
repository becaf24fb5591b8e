# SPDX-License-Identifier: MIT
"""The figure and table of docs/statistics.md's "Is a result the model's or the source's?".

One model, the same generator (a UniformGenerator(0, 1) filled from an engine), on both sources:
the points of successive triples of unit draws, and the Monte Carlo integral over the unit cube
of cos 2 pi (h . u) for h = (-90, 44, -631), the shortest vector of the Lehmer source's lattice
in three dimensions, whose exact value is 0. Every unit draw comes from the library, through
`tools/draws units lehmer|philox SEED COUNT`; numpy only forms the sums.

    sources_figure(draws, out)   # draws: the tool's path; out: docs/figures/
                                 # writes sources.svg and sources.md
"""

import io
import re
import subprocess
from pathlib import Path

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

SEED = 20270104
TRIPLES = 10**6
H = np.array([-90, 44, -631])  # scripts/lattice-test's shortest vector for t = 3
SOURCES = [("lehmer", "LehmerEngine"), ("philox", "PhiloxEngine")]
# The slab shown edge-on: distances along h from WINDOW_LOW, ten Lehmer plane spacings tall.
WINDOW_LOW = -0.5
WINDOW = 10 / float(np.sqrt(H @ H))
SHOWN = 800  # points drawn in a slab


def triples(draws, source):
    """TRIPLES successive, non-overlapping triples of the source's unit draws."""
    out = subprocess.run([str(draws), "units", source, str(SEED), str(3 * TRIPLES)], stdout=subprocess.PIPE,
                         check=True).stdout
    return np.frombuffer(out, dtype="<f8").reshape(TRIPLES, 3)


def integral(points):
    """The estimate of the integral of cos 2 pi (h . u) and its standard error."""
    values = np.cos(2 * np.pi * (points @ H))
    return values.mean(), values.std(ddof=1) / np.sqrt(len(values))


def near_planes(points, width=0.01):
    """The share of points whose h . u lies within width / 2 of an integer (width expected for an even cloud)."""
    offset = points @ H
    return np.mean(np.abs(offset - np.round(offset)) < width / 2)


def edge_on(ax, points, name):
    """The points of a slab of the cube seen along the planes h . u = c: distance along h against a direction across."""
    length = float(np.sqrt(H @ H))
    across = np.cross(H, [1, 0, 0]).astype(float)
    across /= np.sqrt(across @ across)
    along = points @ H / length
    inside = np.flatnonzero((along >= WINDOW_LOW) & (along < WINDOW_LOW + WINDOW))[:SHOWN]
    ax.plot(points[inside] @ across, along[inside], ".", markersize=1.5, color="#1f77b4")
    ax.set_ylim(WINDOW_LOW, WINDOW_LOW + WINDOW)
    ax.set_title(f"{name}: the first {len(inside)} triples in a slab 10 / |h| thick")
    ax.set_xlabel("position across the planes' normal")
    ax.set_ylabel("distance along h / |h|")


def offsets(ax, points, name):
    """The histogram of h . u less its nearest integer: all at 0 for points on the planes, flat for an even cloud."""
    offset = points @ H
    ax.hist(offset - np.round(offset), bins=50, range=(-0.5, 0.5), color="#9ecae1")
    ax.set_title(f"{name}: h . u less its nearest integer, {TRIPLES} triples")
    ax.set_xlabel("h . u - round(h . u)")
    ax.set_ylabel("triples")


def write_svg(fig, path):
    buffer = io.StringIO()
    fig.savefig(buffer, format="svg", metadata={"Date": None, "Creator": None})
    plt.close(fig)
    text = re.sub(r'="[^"]*"', lambda m: re.sub(r"(\d\.\d\d)\d+", r"\1", m.group(0)), buffer.getvalue())
    path.write_text(re.sub(r"\n +<", "\n<", text))


def sources_figure(draws, out):
    """Writes out/sources.svg and out/sources.md from the library's draws (`draws` the tool's path)."""
    out = Path(out)
    with plt.rc_context({"svg.hashsalt": "kalmir", "svg.fonttype": "none", "font.family": "DejaVu Sans",
                         "font.size": 9, "axes.titlesize": 9}):
        fig, axes = plt.subplots(2, 2, figsize=(9, 6.4))
        lines = ["Successive non-overlapping triples u = (u1, u2, u3) of unit draws, "
                 f"`draws units SOURCE {SEED} {3 * TRIPLES}` (a UniformGenerator(0, 1) filled from the engine "
                 f"of seed {SEED}); h = ({', '.join(map(str, H))}). The integral of cos 2 pi (h . u) over the unit "
                 "cube is 0; an even cloud puts 1 % of its points within 0.005 of the planes h . u = c.", "",
                 "| source | triples | estimate of the integral (exact: 0) | its standard error | off by (standard "
                 "errors) | share within 0.005 of a plane |", "|---|---|---|---|---|---|"]
        for column, (source, name) in enumerate(SOURCES):
            points = triples(draws, source)
            estimate, error = integral(points)
            lines.append(f"| {name} | {TRIPLES} | {estimate:+.6f} | {error:.2g} | {estimate / error:+.3g} | "
                         f"{100 * near_planes(points):.2f} % |")
            edge_on(axes[0][column], points, name)
            offsets(axes[1][column], points, name)
        fig.tight_layout()
        write_svg(fig, out / "sources.svg")
    (out / "sources.md").write_text("\n".join(lines) + "\n")

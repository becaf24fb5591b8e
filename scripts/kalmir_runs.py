# SPDX-License-Identifier: MIT
"""What the scripts that run the built programs share: the stopped clock
(libfaketime's form, or the tests' own preload), the write calls a run makes
on its standard output, the processor time of a child, runs side by side and
the bytes of a run. Imported by the scripts beside it."""

import concurrent.futures
import functools
import glob
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@functools.lru_cache
def faketime_library(build=None):
    """Debian's libfaketime.so.1: the one a configured build tree found
    (its cache's KALMIR_FAKETIME_LIBRARY), else $LIBFAKETIME, else the first
    of the multiarch directories and /usr/lib/faketime. The lookup in Python
    is only for the scripts that run without a build tree of tests."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            found = re.search(r"^KALMIR_FAKETIME_LIBRARY:\w+=(.+)$", cache.read(), re.M)
        if found and os.path.exists(found.group(1)):
            return found.group(1)
    except (OSError, TypeError):  # no build tree given, or none configured there
        pass
    places = ([os.environ["LIBFAKETIME"]] if os.environ.get("LIBFAKETIME") else
              sorted(glob.glob("/usr/lib/*-linux-gnu*/faketime/libfaketime.so.1")) +
              ["/usr/lib/faketime/libfaketime.so.1"])
    for place in places:
        if os.path.exists(place):
            return place
    sys.exit("libfaketime.so.1 not found: install Debian's faketime package (or set LIBFAKETIME)")


def stopped_clock(second, environment=None, build=None):
    """An environment (this process's, or the one given) whose programs see
    the clock stopped at second, in libfaketime's stopped form."""
    env = dict(os.environ if environment is None else environment)
    env.update(LD_PRELOAD=faketime_library(build), FAKETIME_FMT="%s", FAKETIME=str(second))
    env.pop("FAKETIME_NO_CACHE", None)
    return env


def own_stopped_clock(second, preload):
    """The tests' own stopped clock (tests/preloads/stopped_clock.cpp), for
    what libfaketime cannot serve: an emulator's runs."""
    return dict(os.environ, LD_PRELOAD=preload, STOPPED_CLOCK_SECONDS=str(second))


def strace_command(command, trace, entries=()):
    """command under strace, following its threads, its write calls recorded
    in the file trace; entries (NAME=value) are set for command alone, not for
    strace."""
    extra = [word for entry in entries for word in ("-E", entry)]
    return ["strace", "-f", "-o", trace, "-e", "trace=write", "-e", "signal=none", *extra, *command]


def write_sizes(trace):
    """The sizes of the write calls to standard output in a trace of
    strace_command, in order. A call that another thread's line interrupts is
    split in two: "write(1, ... <unfinished ...>" and later "<... write
    resumed>) = n", each after the process id that -f writes."""
    sizes = []
    unfinished = set()
    with open(trace) as lines:
        for line in lines:
            pid, _, call = line.partition(" ")
            call = call.lstrip()
            if call.startswith("write(1,") and call.rstrip().endswith("<unfinished ...>"):
                unfinished.add(pid)
            elif call.startswith("write(1,") or (call.startswith("<... write resumed>") and pid in unfinished):
                unfinished.discard(pid)
                sizes.append(call.rsplit("=", 1)[1].strip())
    return sizes


def timed_run(command, **options):
    """Wall and processor (user + system) seconds of one run of command, and
    its exit status: the child's own, from wait4, whatever else this process
    has waited for."""
    start = time.perf_counter()
    child = subprocess.Popen(command, **options)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime, child.returncode


def digest_of_run(command, environment=None):
    """What a run gives, to compare byte for byte: the digests of its standard
    output and standard error, and its exit status. Digests, as a long run's
    output is far larger than memory should hold."""
    output = hashlib.sha256()
    with tempfile.TemporaryFile() as errors:
        with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=errors, env=environment) as child:
            for chunk in iter(lambda: child.stdout.read(1 << 20), b""):
                output.update(chunk)
        errors.seek(0)
        return output.hexdigest(), hashlib.sha256(errors.read()).hexdigest(), child.returncode


def side_by_side(function, items, jobs=None):
    """function of each item, jobs at a time (default $JOBS, else 4), in the
    items' order: the runs wait on their programs, not on this process."""
    jobs = jobs or int(os.environ.get("JOBS") or 4)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(function, items))

# SPDX-License-Identifier: MIT
"""What the scripts that run the built programs share: the clock stopped by
libfaketime (found once, here, where CMake's tests/CMakeLists.txt looks for
it too) and the sizes of the write calls a run makes on its standard output,
by strace. Imported by scripts/same-output, scripts/bench-programs and
scripts/make-figures from this folder."""

import glob
import os
import sys

_LIBFAKETIME = None


def libfaketime():
    """Debian's libfaketime.so.1: $LIBFAKETIME where set, else the places
    tests/CMakeLists.txt searches (the multiarch directory, then
    /usr/lib/faketime)."""
    global _LIBFAKETIME
    if _LIBFAKETIME is None:
        found = ([os.environ["LIBFAKETIME"]] if os.environ.get("LIBFAKETIME") else
                 sorted(glob.glob("/usr/lib/*-linux-gnu*/faketime/libfaketime.so.1")) +
                 glob.glob("/usr/lib/faketime/libfaketime.so.1"))
        if not found or not os.path.exists(found[0]):
            sys.exit("libfaketime.so.1 not found: install Debian's faketime package (or set LIBFAKETIME)")
        _LIBFAKETIME = found[0]
    return _LIBFAKETIME


def stopped_clock(second, environment=None):
    """An environment (this process's, or the one given) whose programs see
    the clock stopped at second, in libfaketime's stopped form."""
    env = dict(os.environ if environment is None else environment)
    env.update(LD_PRELOAD=libfaketime(), FAKETIME_FMT="%s", FAKETIME=str(second))
    env.pop("FAKETIME_NO_CACHE", None)
    return env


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
            if call.startswith("write(1,"):
                if call.rstrip().endswith("<unfinished ...>"):
                    unfinished.add(pid)
                else:
                    sizes.append(call.rsplit("=", 1)[1].strip())
            elif call.startswith("<... write resumed>") and pid in unfinished:
                unfinished.discard(pid)
                sizes.append(call.rsplit("=", 1)[1].strip())
    return sizes

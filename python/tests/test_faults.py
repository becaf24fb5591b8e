# SPDX-License-Identifier: MIT
"""What bad input once did: engines that were never constructed, exceptions
of a parameter's __float__ or __index__ replaced, fills and lock waits that
Ctrl-C could not stop."""
import contextlib
import pickle
import signal
import threading

import numpy as np
import pytest

import kalmir

UNCONSTRUCTED = {
    "LehmerEngine.__new__": lambda: kalmir.LehmerEngine.__new__(kalmir.LehmerEngine),
    "ReplicationEngine.__new__": lambda: kalmir.ReplicationEngine.__new__(kalmir.ReplicationEngine),
    # NEWOBJ of the class with no arguments, and no __init__
    "LehmerEngine pickle": lambda: pickle.loads(b"\x80\x02ckalmir\nLehmerEngine\n)\x81."),
    "ReplicationEngine pickle": lambda: pickle.loads(b"\x80\x02ckalmir\nReplicationEngine\n)\x81."),
}
USES = {
    "exponential": lambda e: e.exponential(10),
    "array": lambda e: e.normal(0, 1, size=3),
    "out": lambda e: e.uniform(out=np.empty(2)),
    "unit_draw": lambda e: e.unit_draw(),
    "call": lambda e: e(),
    "copy": lambda e: e.copy(),
    "pickle": lambda e: pickle.dumps(e),
    "==": lambda e: e == e,
    "state or used": lambda e: e.state if isinstance(e, kalmir.LehmerEngine) else e.used,
}


@pytest.mark.parametrize("use", USES)
@pytest.mark.parametrize("make", UNCONSTRUCTED)
def test_an_engine_never_constructed_is_refused(make, use):
    engine = UNCONSTRUCTED[make]()
    with pytest.raises(ValueError, match="uninitialised kalmir.*made by __new__ without __init__"):
        USES[use](engine)
    assert repr(engine).startswith("<uninitialised kalmir.")


def test_an_engine_made_by_new_can_still_be_initialised():
    engine = kalmir.LehmerEngine.__new__(kalmir.LehmerEngine)
    engine.__init__(42)
    assert engine == kalmir.LehmerEngine(42) and engine() == kalmir.LehmerEngine(42)()


class Raising:
    """A number whose conversion raises."""

    def __init__(self, error):
        self.error = error

    def __float__(self):
        raise self.error

    def __index__(self):
        raise self.error


ERRORS = [KeyboardInterrupt("from __float__"), MemoryError("no room"), OverflowError("mine"),
          ZeroDivisionError("odd")]
PARAMETERS = {
    "mean": lambda e, x: e.exponential(x),
    "std_dev": lambda e, x: e.normal(0, x, size=3),
    "lower": lambda e, x: e.uniform(x, 1),
    "order": lambda e, x: e.erlang(10, x),
    "size": lambda e, x: e.exponential(10, size=x),
    "size in a tuple": lambda e, x: e.exponential(10, size=(2, x)),
    "seed": lambda e, x: kalmir.LehmerEngine(x),
    "count": lambda e, x: e.discard(x),
    "index": lambda e, x: kalmir.ReplicationEngine(1, x, 10),
}


@pytest.mark.parametrize("parameter", PARAMETERS)
@pytest.mark.parametrize("error", ERRORS, ids=[type(e).__name__ for e in ERRORS])
def test_an_exception_of_a_parameter_s_conversion_passes_on_as_it_is(error, parameter):
    engine = kalmir.LehmerEngine(3)
    with pytest.raises(type(error)) as raised:
        PARAMETERS[parameter](engine, Raising(error))
    assert raised.value is error
    assert engine.state == 3


@pytest.mark.parametrize("call", ["e.exponential(10**400)", "e.normal(0, -10**309, size=2)",
                                  "e.uniform(10**4000, 1)", "e.constant(10**5000)"])
def test_a_parameter_beyond_double_range_is_out_of_range(call):
    e = kalmir.LehmerEngine(3)
    with pytest.raises(ValueError, match="must be a finite number within single precision's range"):
        eval(call)
    assert e.state == 3


class SizeThatTells:
    """A size that sets an event when the call reads it: the call has its
    arguments, and locks and fills next."""

    def __init__(self, count):
        self.count = count
        self.read = threading.Event()

    def __index__(self):
        self.read.set()
        return self.count


@contextlib.contextmanager
def sigint_every_10_ms_after(event):
    """SIGINT to the main thread every 10 ms once event is set, until the
    block ends; the handler raises KeyboardInterrupt once, and ignores the
    rest, so that no interrupt reaches past the block."""
    raised = []

    def handler(signum, frame):
        if not raised:
            raised.append(signum)
            raise KeyboardInterrupt

    previous = signal.signal(signal.SIGINT, handler)
    stop = threading.Event()

    def send():
        event.wait()
        while not stop.wait(0.01):
            signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    thread = threading.Thread(target=send)
    thread.start()
    try:
        yield
    finally:
        stop.set()
        thread.join()
        signal.signal(signal.SIGINT, previous)


# About 3 * 10**10 unit draws (minutes), 2 * 10**9 for the replication (its
# whole length, seconds), unless the fill stops for the signal.
ENDLESS = {
    "engine": (lambda: kalmir.LehmerEngine(11), lambda s, size: s.erlang(10, 32767, size=size)),
    "engine float64": (lambda: kalmir.LehmerEngine(11),
                       lambda s, size: s.erlang(10, 32767, size=size, dtype=np.float64)),
    "replication": (lambda: kalmir.ReplicationEngine(11, 0, 2**31 - 2),
                    lambda s, size: s.erlang(10, 32767, size=size)),
    "shared state": (lambda: (kalmir.seed_shared_state(11), kalmir)[1],
                     lambda s, size: s.erlang(10, 32767, size=size)),
}


@pytest.mark.parametrize("source", ENDLESS)
def test_sigint_stops_a_long_fill_and_leaves_the_source_where_it_was(source):
    make, fill = ENDLESS[source]
    drawn_from = make()
    before = pickle.dumps(drawn_from) if drawn_from is not kalmir else kalmir.shared_state()
    size = SizeThatTells(10**6 if source != "replication" else 65000)
    with pytest.raises(KeyboardInterrupt):
        with sigint_every_10_ms_after(size.read):
            fill(drawn_from, size)
    assert (pickle.dumps(drawn_from) if drawn_from is not kalmir else kalmir.shared_state()) == before


def test_sigint_stops_a_draw_waiting_for_another_thread_s_fill():
    # Another thread holds the engine's lock through a fill of about 3 * 10**7
    # draws (or 4, 16, 64 times that where the machine is so slow that the
    # fill ended before the wait was interrupted); the main thread's draw
    # waits for the lock and is interrupted, drawing nothing.
    for count in (1000, 4000, 16000, 64000):
        engine = kalmir.LehmerEngine(21)
        size = SizeThatTells(count)
        other = threading.Thread(target=lambda: engine.erlang(10, 32767, size=size))
        other.start()
        size.read.wait()
        interrupted = waited = False
        try:
            with sigint_every_10_ms_after(size.read):
                engine.exponential(10)
        except KeyboardInterrupt:
            interrupted = True
            waited = other.is_alive()  # the lock was still held: the draw was waiting
        other.join()
        if interrupted and waited:
            expected = kalmir.LehmerEngine(21)
            expected.discard(count * 32767)
            assert engine == expected  # the other thread's draws alone
            return
    pytest.fail("the draw waiting for the lock was never interrupted while it waited")

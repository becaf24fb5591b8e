# SPDX-License-Identifier: MIT
"""docs/python.md as a reader meets it: its sessions give what it shows, its
multiprocessing example gives the serial run's results under every start
method, the shared state in forked workers is what it says, and mypy finds
its examples in keeping with the module's stub."""
import doctest
import multiprocessing
import os
import pathlib
import re
import subprocess
import sys

import pytest

import kalmir

PAGE = pathlib.Path(__file__).resolve().parents[2] / "docs" / "python.md"
BLOCKS = re.findall(r"^```python\n(.*?)^```$", PAGE.read_text(encoding="utf-8"), re.S | re.M)
SESSIONS = [block for block in BLOCKS if block.startswith(">>>")]
PROGRAMS = [block for block in BLOCKS if not block.startswith(">>>")]
MODULE_DIR = pathlib.Path(kalmir.__file__).parent


def test_the_module_is_the_one_under_test():
    # The consumer checks run this suite on the install and the package.
    if "KALMIR_MODULE_DIR" in os.environ:
        assert MODULE_DIR == pathlib.Path(os.environ["KALMIR_MODULE_DIR"]).resolve()


def test_the_page_has_its_examples():
    assert len(SESSIONS) >= 3 and len(PROGRAMS) >= 2


@pytest.mark.parametrize("session", SESSIONS, ids=[f"session{i}" for i in range(len(SESSIONS))])
def test_a_session_gives_what_the_page_shows(session):
    test = doctest.DocTestParser().get_doctest(session, {}, "python.md", str(PAGE), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0


MULTIPROCESSING = next(block for block in PROGRAMS if "multiprocessing.get_context" in block)


@pytest.mark.parametrize("method", ["fork", "spawn", "forkserver"])
def test_the_multiprocessing_example_gives_the_serial_run_s_results(method, tmp_path):
    script = tmp_path / "replications_pool.py"
    script.write_text(MULTIPROCESSING, encoding="utf-8")
    expected = re.search(r"`fork True ([0-9. ]+)`", PAGE.read_text(encoding="utf-8")).group(1)
    environment = dict(os.environ, PYTHONPATH=str(MODULE_DIR))
    run = subprocess.run([sys.executable, str(script), method], capture_output=True, text=True,
                         env=environment, cwd=tmp_path, timeout=600, check=True)
    assert run.stdout == f"{method} True {expected}\n"


def draw_from_the_shared_state(queue):
    queue.put((kalmir.shared_state(), float(kalmir.exponential(10))))


def test_forked_workers_draw_the_parent_s_next_values_from_the_shared_state():
    kalmir.seed_shared_state(4711)
    kalmir.exponential(10, size=5)
    state = kalmir.shared_state()
    context = multiprocessing.get_context("fork")
    queue = context.Queue()
    workers = [context.Process(target=draw_from_the_shared_state, args=(queue,)) for _ in range(3)]
    for worker in workers:
        worker.start()
    results = [queue.get(timeout=600) for _ in workers]
    for worker in workers:
        worker.join()
    assert results == [(state, float(kalmir.exponential(10)))] * 3


def example_files(directory):
    """Each example of the page as a file: a session's statements (those that
    show an exception unchecked, as they are wrong on purpose), a program's
    text."""
    files = []
    for i, block in enumerate(BLOCKS):
        if block.startswith(">>>"):
            block = "".join(e.source if e.exc_msg is None else e.source.rstrip("\n") + "  # type: ignore\n"
                            for e in doctest.DocTestParser().get_examples(block))
        files.append(directory / f"example{i}.py")
        files[-1].write_text(block, encoding="utf-8")
    return files


def mypy(files, directory, **environment):
    config = directory / "mypy.ini"
    # matplotlib has no types in Debian 12: the histogram's calls are not checked.
    config.write_text("[mypy]\ncheck_untyped_defs = True\n[mypy-matplotlib.*]\nignore_missing_imports = True\n")
    run = subprocess.run([sys.executable, "-m", "mypy", "--config-file", str(config), "--cache-dir",
                          str(directory / "cache"), *map(str, files)],
                         capture_output=True, text=True, env=dict(os.environ, **environment), cwd=directory)
    return run.returncode, run.stdout + run.stderr


# mypy finds the stub beside the module where its directory is on MYPYPATH,
# and the stub package where it is a module directory of the interpreter (as
# the package's /usr/lib/python3/dist-packages is): PYTHONPATH stands for that.
WAYS = {"kalmir.pyi on MYPYPATH": "MYPYPATH", "kalmir-stubs on the module path": "PYTHONPATH"}


@pytest.mark.parametrize("way", WAYS)
def test_mypy_finds_the_page_s_examples_in_keeping_with_the_stub(way, tmp_path):
    assert (MODULE_DIR / "kalmir.pyi").read_bytes() == (MODULE_DIR / "kalmir-stubs" / "__init__.pyi").read_bytes()
    files = example_files(tmp_path)
    wrong = tmp_path / "wrong.py"  # that mypy reads the stub, not Any
    wrong.write_text("import kalmir\nx: float = kalmir.LehmerEngine(1).exponential(10, size=3)\n"
                     "kalmir.replications(1, 2)[0].used = 3\n")
    status, output = mypy(files + [wrong], tmp_path, **{WAYS[way]: str(MODULE_DIR)})
    lines = [line for line in output.splitlines() if ": error:" in line]
    assert [line.split(":")[0:2] for line in lines] == [["wrong.py", "2"], ["wrong.py", "3"]], output
    assert status == 1


def test_the_stub_names_what_the_module_holds(tmp_path):
    # stubtest imports the module and compares each name and signature it can
    # read with the stub's; pybind11's classes have a metaclass of their own.
    allowlist = tmp_path / "allowlist"
    allowlist.write_text("kalmir.LehmerEngine\nkalmir.ReplicationEngine\n"
                         "kalmir.PhiloxEngine\nkalmir.PhiloxReplicationEngine\n")
    run = subprocess.run([sys.executable, "-m", "mypy.stubtest", "kalmir", "--allowlist", str(allowlist)],
                         capture_output=True, text=True, cwd=tmp_path,
                         env=dict(os.environ, PYTHONPATH=str(MODULE_DIR), MYPYPATH=str(MODULE_DIR)))
    assert run.returncode == 0, run.stdout + run.stderr

# SPDX-License-Identifier: MIT
# python3 -I python_import.py FOLDER: imports the module kalmir from FOLDER
# alone; prints its engine's 10,000th state from seed 1 and the shared state
# its load took from the clock.
import sys

sys.path.insert(0, sys.argv[1])
import kalmir  # noqa: E402

assert kalmir.__file__.startswith(sys.argv[1]), kalmir.__file__
engine = kalmir.LehmerEngine(1)
engine.discard(9999)
print(engine(), kalmir.shared_state())

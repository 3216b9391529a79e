# SPDX-License-Identifier: MIT
"""The processor check at import.  The library assumes the AVX2 generation;
on a processor without it (emulated by qemu-user) `import qaleh4` raises an
ImportError that names what is missing, before any instruction the processor
lacks runs, instead of killing the interpreter.  On Haswell the same run
gives the CRC, so the refusals are the module's, not the emulator's."""

import os
import shutil
import subprocess
import sys

import pytest

import qaleh4

QEMU = shutil.which("qemu-x86_64")
RUN = "import qaleh4; print(hex(qaleh4.crc24a(b'123456789')))"


@pytest.mark.skipif(QEMU is None, reason="no qemu-x86_64 (scripts/install-deps build installs qemu-user)")
@pytest.mark.parametrize("cpu, missing", [
    ("Nehalem", "AVX2, BMI2, LZCNT, PCLMULQDQ"),
    ("Westmere", "AVX2, BMI2, LZCNT"),
    ("Haswell", None),
])
def test_import_names_what_the_processor_lacks(cpu, missing):
    env = dict(os.environ, PYTHONPATH=os.path.dirname(qaleh4.__file__), PYTHONDONTWRITEBYTECODE="1")
    r = subprocess.run([QEMU, "-cpu", cpu, sys.executable, "-c", RUN], env=env, capture_output=True, text=True,
                       timeout=300)
    if missing is None:
        assert (r.returncode, r.stdout) == (0, "0xcde703\n"), r.stderr
    else:
        assert (r.returncode, r.stdout) == (1, ""), r.stderr
        assert r.stderr.rstrip().endswith(f"ImportError: qaleh4: this processor lacks {missing} "
                                          "(the qaleh4 library needs AVX2, BMI2, LZCNT and PCLMULQDQ)"), r.stderr

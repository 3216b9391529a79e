# SPDX-License-Identifier: MIT
"""The build step of the qaleh4 package (pyproject.toml): the extension
module is built by this folder's CMake project, which takes the library in
with add_subdirectory, and copied with its type stubs to where setuptools
gathers the wheel.  The library's sources need per-file compiler flags, so
CMake, not a list of sources here, drives their build."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent

# pip builds a wheel with setuptools' bdist_wheel, which this setuptools
# takes from the package wheel; without it pip stops at "invalid command
# 'bdist_wheel'", which does not say what to install.  pip's
# --no-build-isolation uses what the interpreter has, and a venv sees
# Debian's packages only when made with --system-site-packages.
try:
    import wheel  # noqa: F401
except ImportError:
    sys.exit("setup.py: building qaleh4 needs the Python package 'wheel' (and setuptools, pybind11) where pip "
             "runs, and this Python has no wheel.  With --no-build-isolation pip uses the interpreter's own "
             "packages: make the venv with --system-site-packages, so that it sees Debian's python3-wheel, "
             "python3-setuptools and python3-pybind11 (scripts/install-deps python), or install them into it "
             "(pip install wheel setuptools pybind11), or leave out --no-build-isolation and let pip fetch them.")


def library_version():
    """MAJOR.MINOR.PATCH of cmake/version.cmake, as qaleh4.__version__ gives it."""
    text = (ROOT / "cmake" / "version.cmake").read_text()
    fields = []
    for name in ("MAJOR", "MINOR", "PATCH"):
        found = re.search(rf"^set\(QALEH4_VERSION_{name} (\d+)\)", text, re.MULTILINE)
        if found is None:
            sys.exit(f"setup.py: no QALEH4_VERSION_{name} in {ROOT / 'cmake' / 'version.cmake'}")
        fields.append(found.group(1))
    return ".".join(fields)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if not (ROOT / "include" / "qaleh4.h").is_file():
            sys.exit("setup.py: the library's sources are not above this folder: build from a checkout of the "
                     "whole tree (pip install ./python)")
        dest = Path(self.get_ext_fullpath(ext.name)).resolve()
        build = Path(self.build_temp).resolve() / "cmake"
        # --fresh: a cache of an earlier build for another interpreter (a venv
        # since removed) is not reused; the object files are, so a rebuild
        # compiles only what changed.
        configure = ["cmake", "--fresh", "-S", str(HERE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        try:
            import pybind11
        except ImportError:
            pass  # then CMake looks for pybind11's own CMake package (Debian: pybind11-dev)
        else:
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 1, 8))
        subprocess.run(["cmake", "--build", str(build), "--target", "qaleh4_python", "-j", jobs], check=True)
        built = build / self.get_ext_filename(ext.name)
        dest.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(built, dest)
        # In place (pip install -e), the stubs are already beside the module.
        if dest.parent != HERE:
            shutil.copy(HERE / "qaleh4.pyi", dest.parent / "qaleh4.pyi")


setup(
    version=library_version(),
    ext_modules=[CMakeExtension("qaleh4")],
    cmdclass={"build_ext": CMakeBuild},
)

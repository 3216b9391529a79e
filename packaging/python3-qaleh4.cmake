# SPDX-License-Identifier: MIT
# The Debian package python3-qaleh4, made by CPack from the Python module's
# project (python/CMakeLists.txt, option QALEH4_PYTHON_PACKAGE) and its
# install component python: the extension module, its type stubs and its
# metadata in /usr/lib/python3/dist-packages.  scripts/package makes it
# beside the library's three packages (cmake/QalCPack.cmake), with what
# packaging/deb-common.cmake gives them all.
include(${CMAKE_CURRENT_LIST_DIR}/deb-common.cmake)
set(CPACK_PACKAGE_NAME qaleh4-python)
set(CPACK_COMPONENTS_ALL python)
# libc6, libgcc-s1, libstdc++6 from dpkg-shlibdeps; the library itself is
# linked into the module, so no libqaleh4-1.  The module is built for one
# interpreter version (its file name carries the ABI tag).
string(REGEX MATCH "^[0-9]+\\.[0-9]+" _qal_py "${Python3_VERSION}")
math(EXPR _qal_py_next "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-qaleh4)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${_qal_py}~), python3 (<< ${Python3_VERSION_MAJOR}.${_qal_py_next})")
# bit_crc_unpacked and checksum_rows return numpy arrays; nothing else needs numpy.
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-numpy)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "fast CRCs for the AVX2 generation of x86-64 - Python 3 module
qaleh4 computes CRC16, the 3GPP CRC24a, CRC24b and CRC24c over bytes and
over bit strings, and generic CRCs of degree 8, 16, 24 and 32, with
carry-less multiplication on processors with AVX2.
.
This package holds the Python 3 module qaleh4, with the libraries linked
into it: every published CRC by name in the manner of hashlib
(qaleh4.checksum, qaleh4.Crc, rows of numpy arrays), the byte CRCs, the
generic CRC and the bit-exact CRCs of TS 38.212 and TS 36.212 over any
buffer, and over numpy arrays of one bit per element.")

include(CPack)

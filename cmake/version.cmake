# SPDX-License-Identifier: MIT
# The library's version: the one place that the version record, the shared
# libraries' versions, the Windows version resource and the packages take it
# from.
set(QALEH4_VERSION_MAJOR 2022)
set(QALEH4_VERSION_MINOR 1)
set(QALEH4_VERSION_PATCH 0)
# Fourth field of the Windows file version.
set(QALEH4_VERSION_BUILD 1)
# Build revision, eight lowercase hexadecimal digits.
set(QALEH4_REVISION c8d62893)
set(QALEH4_TARGET h4)
set(QALEH4_ISA AVX2)
set(QALEH4_SOVERSION 1)

set(QALEH4_VERSION "${QALEH4_VERSION_MAJOR}.${QALEH4_VERSION_MINOR}.${QALEH4_VERSION_PATCH}")
set(QALEH4_VERSION_TEXT "${QALEH4_VERSION} (r0x${QALEH4_REVISION})")
set(QALEH4_NAME "qalE ${QALEH4_ISA} (${QALEH4_TARGET})")

# Build date "Mmm D YYYY" with single blanks.  string(TIMESTAMP) honours
# SOURCE_DATE_EPOCH, so a build with it set is reproducible.
string(TIMESTAMP _qal_month "%b" UTC)
string(TIMESTAMP _qal_day "%d" UTC)
string(TIMESTAMP _qal_year "%Y" UTC)
string(REGEX REPLACE "^0" "" _qal_day "${_qal_day}")
set(QALEH4_BUILD_DATE "${_qal_month} ${_qal_day} ${_qal_year}")

// SPDX-License-Identifier: MIT
// The version record: constant data, fixed when the library is built.
#include "qaleh4.h"
#include "qaleh4_version_config.h"

namespace {

// The target code fills four characters, NUL padded.
static_assert(sizeof(QALEH4_TARGET) <= sizeof(VersionRecord::target));

constexpr VersionRecord kVersion = {
    QALEH4_VERSION_MAJOR,
    QALEH4_VERSION_MINOR,
    QALEH4_VERSION_PATCH,
    QALEH4_REVISION,
    QALEH4_TARGET,
    QALEH4_NAME,
    QALEH4_VERSION_TEXT,
    QALEH4_BUILD_DATE,
};

}  // namespace

extern "C" QAL_API const VersionRecord* qaleGetLibVersion(void) {
    return &kVersion;
}

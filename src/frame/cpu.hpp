// SPDX-License-Identifier: MIT
// The library's own check of the processor for the wide folding passes.
//
// The 128-bit folds need only what the library assumes of every processor it
// runs on (and, for the standard members, the gate's answer).  The passes on
// 256- and 512-bit registers need VPCLMULQDQ and more, which the gate is never
// asked about: a core library may answer yes to every question, and such an
// answer must not lead to an instruction the processor lacks.  So the library
// asks CPUID and XGETBV itself, once, and keeps the answer in one word.
#ifndef QAL_FRAME_CPU_HPP
#define QAL_FRAME_CPU_HPP

#include <atomic>
#include <cstdint>

namespace qal::cpu {

// The register width of the folding passes, in bytes.
enum class FoldWidth : uint32_t { x128 = 16, x256 = 32, x512 = 64 };

// The one writable word of the library: 0 until the first call that needs it,
// then the width chosen.  Constant-initialised, so nothing runs at load time;
// threads that race to fill it store the same value.
extern constinit std::atomic<uint32_t> g_fold_width;

// What the processor and the operating system allow, read afresh (CPUID and
// XGETBV), with the preference of processors that slow down on 512-bit
// registers applied.
[[gnu::cold]] FoldWidth detect_fold_width();

// The width to run, one load once known.
inline FoldWidth fold_width() {
    const uint32_t w = g_fold_width.load(std::memory_order_relaxed);
    if (w != 0) [[likely]] return FoldWidth(w);
    const FoldWidth d = detect_fold_width();
    g_fold_width.store(uint32_t(d), std::memory_order_relaxed);
    return d;
}

// For the tests and the benchmark, which link the library's objects: run at
// most `cap` from now on (never more than the processor allows).  Not
// exported, and nothing in the library calls it.
void cap_fold_width(FoldWidth cap);

}  // namespace qal::cpu

#endif  // QAL_FRAME_CPU_HPP

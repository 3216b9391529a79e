// SPDX-License-Identifier: MIT
// The library's own check of the processor for the wide registers, and the
// one way a call reaches the instance of the width the processor has.
//
// The 128-bit folds need only what the library assumes of every processor it
// runs on (and, for the standard members, the gate's answer).  The folds on
// 256- and 512-bit registers need VPCLMULQDQ and more, which the gate is never
// asked about: a core library may answer yes to every question, and such an
// answer must not lead to an instruction the processor lacks.  So the library
// asks CPUID and XGETBV itself, once, and keeps the answer in one word.
#ifndef QAL_FRAME_CPU_HPP
#define QAL_FRAME_CPU_HPP

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "frame/isa.hpp"

namespace qal::cpu {

// The register width of the folding engine, in bytes.  "Wide" is everything
// above 128 bits.
enum class FoldWidth : uint32_t { x128 = 16, x256 = 32, x512 = 64 };

template <FoldWidth W>
using Width = std::integral_constant<FoldWidth, W>;

// The one writable word of the library: 0 until the first call that needs it,
// then the width chosen.  Constant-initialised, so nothing runs at load time;
// threads that race to fill it store the same value.  Hidden on the
// declaration (QAL_HIDDEN), so that every read is one load.
QAL_HIDDEN extern constinit std::atomic<uint32_t> g_fold_width;

// What the processor and the operating system allow, read afresh (CPUID and
// XGETBV), with the preference of processors that slow down on 512-bit
// registers applied.
[[gnu::cold]] FoldWidth detect_fold_width();

// Fills the word on the first call that needs it.
[[gnu::cold, gnu::noinline]] FoldWidth learn_fold_width();

// The width to run: one load once known.
inline FoldWidth fold_width() {
    const uint32_t w = g_fold_width.load(std::memory_order_relaxed);
    if (w != 0) [[likely]] return FoldWidth(w);
    return learn_fold_width();
}

// The call of every entry that has wide instances: where `wide_length` holds
// (the message is long enough for the wide registers), wide(Width<W>{}) for
// the processor's width W if it is wider than 128 bits; otherwise narrow().
// Inline, with the entries' jumps as the wide branches: a compare and a
// direct jump to the instance, no indirect call, and narrow() in one place
// only.  While the width is not known yet (the first call), learn() runs if
// given, else the width is learnt in place.
template <class Wide, class Narrow, class Learn>
[[gnu::always_inline]] inline auto by_width(bool wide_length, Wide&& wide, Narrow&& narrow, Learn&& learn) {
    if (wide_length) {
        switch (g_fold_width.load(std::memory_order_relaxed)) {
            case uint32_t(FoldWidth::x512): return wide(Width<FoldWidth::x512>{});
            case uint32_t(FoldWidth::x256): return wide(Width<FoldWidth::x256>{});
            case 0: return learn();
            default: break;
        }
    }
    return narrow();
}
template <class Wide, class Narrow>
[[gnu::always_inline]] inline auto by_width(bool wide_length, Wide&& wide, Narrow&& narrow) {
    if (wide_length) {
        switch (fold_width()) {
            case FoldWidth::x512: return wide(Width<FoldWidth::x512>{});
            case FoldWidth::x256: return wide(Width<FoldWidth::x256>{});
            case FoldWidth::x128: break;
        }
    }
    return narrow();
}

// The same choice for a call that keeps its instances in a table: the word
// itself, 0 while the width is not known (so that the entries it picks then
// learn it, width_known()), else the width in bytes, as its index.  One load.
inline uint32_t width_word() { return g_fold_width.load(std::memory_order_relaxed); }
inline bool width_known() { return width_word() != 0; }

// A learn() for by_width that keeps its caller free of a stack frame: the
// width learnt, then Entry (the caller itself) called again with the same
// arguments, reached from the caller by a jump.  For entries that may be
// entered twice on the first call (no gate asked before the width is known).
template <auto Entry, class... Args>
[[gnu::cold, gnu::noinline]] auto learn_then(Args... args) {
    learn_fold_width();
    return Entry(args...);
}

// For the tests and the benchmark, which link the library's objects: run at
// most `cap` from now on (never more than the processor allows).  Not
// exported, and nothing in the library calls it.
void cap_fold_width(FoldWidth cap);

}  // namespace qal::cpu

#endif  // QAL_FRAME_CPU_HPP

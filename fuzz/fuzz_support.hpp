// SPDX-License-Identifier: MIT
//
// What both fuzz targets share: the check that turns a difference into a
// finding, and buffers of exactly the bytes a call may touch.
//
// ExactBuffer: a heap buffer whose usable bytes are exactly the ones a call
// may touch.
// The data sit at a chosen offset past a 64-byte boundary, and every byte of
// the heap block around them is poisoned, so AddressSanitizer reports an
// access outside them.  AddressSanitizer keeps one shadow byte per 8-byte
// granule, which can mark a granule's tail unaddressable but not its head:
// an access past the end is caught to the byte at any alignment, an access
// before the start to the byte when the data start on an 8-byte boundary
// and from the previous granule on otherwise.  The targets draw the
// alignment from the input, so both cases are fuzzed.
#ifndef QAL_FUZZ_SUPPORT_HPP
#define QAL_FUZZ_SUPPORT_HPP

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame/cpu.hpp"

// Any difference is a finding: abort, so that libFuzzer saves the input.
#define QAL_FUZZ_CHECK(cond)                                                            \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

namespace qal::fuzz {

// Each input runs at one of the folding widths (its size picks which; at
// most what the processor has), so that a run reaches the 128-bit paths and
// every wide one.
inline void pick_fold_width(size_t size) {
    constexpr qal::cpu::FoldWidth kWidths[] = {qal::cpu::FoldWidth::x128, qal::cpu::FoldWidth::x256,
                                              qal::cpu::FoldWidth::x512};
    static const uint32_t have = uint32_t(qal::cpu::detect_fold_width());  // CPUID once: it is slow
    const uint32_t pick = uint32_t(kWidths[size % 3]);
    qal::cpu::g_fold_width.store(pick < have ? pick : have, std::memory_order_relaxed);
}

class ExactBuffer {
public:
    static constexpr size_t kMaxLead = 63;

    // n bytes (n may be 0) at `lead` (0..63) bytes past a 64-byte boundary,
    // copied from `init` when it is given.
    ExactBuffer(size_t n, size_t lead, const uint8_t* init = nullptr)
        : total_(n + 2 * 64), block_(new uint8_t[total_]) {
        const uintptr_t base = (reinterpret_cast<uintptr_t>(block_.get()) + 63) & ~uintptr_t(63);
        data_ = reinterpret_cast<uint8_t*>(base) + (lead & kMaxLead);
        if (init != nullptr && n != 0) std::memcpy(data_, init, n);
        ASAN_POISON_MEMORY_REGION(block_.get(), size_t(data_ - block_.get()));
        ASAN_POISON_MEMORY_REGION(data_ + n, size_t(block_.get() + total_ - (data_ + n)));
    }
    ~ExactBuffer() { ASAN_UNPOISON_MEMORY_REGION(block_.get(), total_); }
    ExactBuffer(const ExactBuffer&) = delete;
    ExactBuffer& operator=(const ExactBuffer&) = delete;

    uint8_t* data() { return data_; }

private:
    size_t total_;
    std::unique_ptr<uint8_t[]> block_;
    uint8_t* data_;
};

// The n (at most 8) input bytes at p as a little-endian number: how both
// targets read the fields of their input.
inline uint64_t load_le(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

}  // namespace qal::fuzz

#endif  // QAL_FUZZ_SUPPORT_HPP

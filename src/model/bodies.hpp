// SPDX-License-Identifier: MIT
// The bodies of the models' wide instances (model/entries.hpp), one template
// over the width, instantiated by the unit of each width.
#ifndef QAL_MODEL_BODIES_HPP
#define QAL_MODEL_BODIES_HPP

#include <array>
#include <type_traits>

#include "frame/vector.hpp"
#include "model/crc32c.hpp"
#include "model/engine.hpp"
#include "model/entries.hpp"
#include "model/kernel.hpp"

namespace qal::model::inline QAL_ISA {

// A message of n >= kWideFrom bytes from `state` (the register, or the
// first block's initial value) on width W.
template <cpu::FoldWidth W, class O, unsigned R, bool Odd, class S>
[[gnu::always_inline]] inline uint64_t run_wide(const Model& m, S state, const uint8_t* p, size_t n,
                                                fold::v128 plus = _mm_setzero_si128()) {
    using V = typename fold::VectorOf<W>::type;
    const ModelConstants<O, R, Odd> k(m);
    return fold::by_accumulators<V>(n, [&](auto acc) __attribute__((always_inline)) {
        return run<O, R, V, acc()>(k, state, p, n, plus);
    });
}

// CRC-32/ISCSI's chunks on width W.  A chunk of s steps is a stretch for
// the folds (s steps of the pass) followed by one for the crc32
// instruction's six streams (model/crc32c.hpp), kWords words of each stream
// with every kEvery-th step of the folds' pass after its first registers
// (fold_blocks' side work), so that the carry-less multiplier and the crc32
// units work at once.
//
// The streams' share.  A chunk is no slower than the folds alone while the
// streams' share s of its bytes is at most C / F, C and F the bytes a cycle
// of the crc32 unit and of the folds.  Every processor with the instruction
// issues at least one crc32 a cycle (C >= 8), and no fold pass runs more
// than one product a cycle (F <= 32 on 512-bit registers, 16 on 256-bit
// ones): five words of each stream every three steps of 512-bit folds
// (s = 0.235 of the longest chunks) and two every step of 256-bit ones
// (s = 0.43) are never slower.  On this processor, which issues two crc32 a
// cycle (C = 16, F = 16 on 512 bits), a chunk runs at about 1/(1 - s) of the
// folds' speed (three words every two steps, s = 0.22, and one every step,
// 0.16, ran 2 and 7 % slower from 64 KiB); half and half ran at 1.6 times
// ISA-L from 4 KiB here, and would be slower than the folds where F = 32
// and C = 8.
template <cpu::FoldWidth W>
struct IscsiChunks {
    using V = typename fold::VectorOf<W>::type;
    static constexpr size_t kWords = W == cpu::FoldWidth::x512 ? 5 : 2;
    static constexpr size_t kEvery = W == cpu::FoldWidth::x512 ? 3 : 1;
    static constexpr size_t kStep = V::kAcc * V::kBytes;
    // Chunks of 8 to 64 steps: shorter ones were no faster than the folds.
    static constexpr size_t kMinSteps = 8, kMaxSteps = 64;
    static constexpr size_t words(size_t steps) { return (steps - 1) / kEvery * kWords; }
    static constexpr size_t side(size_t steps) { return 8 * iscsi::kStreams * words(steps); }
    static constexpr size_t bytes(size_t steps) { return steps * kStep + side(steps); }
    static_assert(words(kMaxSteps) <= iscsi::kMaxWords, "the streams' joins are in iscsi::kJoin");
    // For each count of steps, the multipliers that carry a register past
    // the chunk and past its streams' stretch.
    struct Carry {
        alignas(16) uint64_t k[2];
    };
    static constexpr std::array<Carry, kMaxSteps + 1> kCarry = [] {
        std::array<Carry, kMaxSteps + 1> t{};
        for (size_t s = kMinSteps; s <= kMaxSteps; ++s) {
            t[s] = {{iscsi::carry_words(bytes(s) / 8), iscsi::carry_words(side(s) / 8)}};
        }
        return t;
    }();
};

// The register after one chunk of `steps` steps at p, from c.  Each
// stretch's register starts from zero; the chunk's is c carried past the
// chunk, the folds' register carried past the streams' stretch, and the
// streams' joined: no step waits for the chunk before.
template <cpu::FoldWidth W>
[[gnu::always_inline]] inline uint64_t iscsi_chunk(const ModelConstants<fold::Lsb, 32>& k, uint64_t c,
                                                   const uint8_t* p, size_t steps) {
    using C = IscsiChunks<W>;
    constexpr size_t kS = iscsi::kStreams;
    const size_t words = C::words(steps), stride = 8 * words;
    uint64_t r[kS] = {};
    const uint8_t* q = p + steps * C::kStep;
    size_t step = 0;
    const auto side = [&]() __attribute__((always_inline)) {
        if (++step % C::kEvery != 0) return;
        for (size_t j = 0; j < C::kWords; ++j, q += 8) {
            [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
                ((r[J] = crc32c::step(r[J], q + J * stride)), ...);
            }(std::make_index_sequence<kS>{});
        }
    };
    const fold::v128 s = fold::fold_blocks<typename C::V, C::V::kAcc, true>(p, steps * C::kStep, _mm_set1_epi32(-1),
                                                                            _mm_setzero_si128(), k, side);
    const uint64_t a = fold::crc_value<fold::Lsb, 32>(fold::barrett(s, k), 0);
    const fold::v128 x = _mm_set_epi64x(int64_t(a), int64_t(c));
    const fold::v128 kc = _mm_load_si128(reinterpret_cast<const fold::v128*>(C::kCarry[steps].k));
    const fold::v128 t = _mm_xor_si128(_mm_clmulepi64_si128(x, kc, 0x00), _mm_clmulepi64_si128(x, kc, 0x11));
    return _mm_crc32_u64(0, uint64_t(_mm_cvtsi128_si64(t))) ^ crc32c::join(r, iscsi::kJoin<kS>[words - 1]);
}

// CRC-32/ISCSI's register after n >= kIscsiChunksFrom<W> bytes from c on
// width W: chunks of 64 steps (21424 bytes on 512-bit folds) while the
// message holds them, then one chunk of as many steps as the rest holds
// (from 8), then the folds alone for the little left.
template <cpu::FoldWidth W>
inline constexpr size_t kIscsiChunksFrom = IscsiChunks<W>::bytes(IscsiChunks<W>::kMinSteps);

template <cpu::FoldWidth W>
[[gnu::always_inline]] inline uint64_t run_iscsi(const Model& m, uint64_t c, const uint8_t* p, size_t n) {
    using C = IscsiChunks<W>;
    const ModelConstants<fold::Lsb, 32> k(m);
    constexpr size_t kLongest = C::bytes(C::kMaxSteps);
    for (; n >= kLongest; n -= kLongest, p += kLongest) c = iscsi_chunk<W>(k, c, p, C::kMaxSteps);
    if (n >= kIscsiChunksFrom<W>) {
        // The most steps whose chunk fits, from an estimate: bytes() grows
        // by kStep a step and by the streams' words every kEvery steps.
        constexpr size_t kPerStep = C::kStep + 8 * iscsi::kStreams * C::kWords / C::kEvery;
        size_t steps = n / kPerStep;
        if (steps >= C::kMaxSteps) steps = C::kMaxSteps - 1;
        while (steps + 1 < C::kMaxSteps && C::bytes(steps + 1) <= n) ++steps;
        while (C::bytes(steps) > n) --steps;
        c = iscsi_chunk<W>(k, c, p, steps);
        p += C::bytes(steps);
        n -= C::bytes(steps);
    }
    if (n >= kWideFrom) return run_wide<W, fold::Lsb, 32, false>(m, c, p, n);
    return crc32c::update(c, p, n);
}

// The chunks' way out of line, so that the shorter messages' way (the
// folds of Wide<W, true, 32>) keeps no frame for their registers: with it
// inline, 256-1024 bytes ran 10-25 % slower.
template <cpu::FoldWidth W>
[[gnu::noinline]] uint64_t update_chunks(const Model& m, uint64_t c, const uint8_t* p, size_t n) {
    return run_iscsi<W>(m, c, p, n);
}
template <cpu::FoldWidth W>
[[gnu::noinline]] CrcStatus compute_chunks(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    *crc = finish(m, run_iscsi<W>(m, m.start, p, n));
    return crcOk;
}

}  // namespace qal::model::inline QAL_ISA

namespace qal::model {

template <cpu::FoldWidth W>
uint64_t WideIscsi<W>::update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    if (n >= kIscsiChunksFrom<W>) return update_chunks<W>(m, state, p, n);
    return Wide<W, true, 32>::update(m, state, p, n);
}

template <cpu::FoldWidth W>
CrcStatus WideIscsi<W>::compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    if (n >= kIscsiChunksFrom<W>) return compute_chunks<W>(m, p, n, crc);
    return Wide<W, true, 32>::compute(m, p, n, crc);
}

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
uint64_t Wide<W, Reflected, R, Odd>::update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return run_wide<W, std::conditional_t<Reflected, fold::Lsb, fold::Msb>, R, Odd>(m, state, p, n);
}

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
CrcStatus Wide<W, Reflected, R, Odd>::compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    using O = std::conditional_t<Reflected, fold::Lsb, fold::Msb>;
    *crc = output_order(m, run_wide<W, O, R, Odd>(m, first_block(m), p, n, last_block(m)));
    return crcOk;
}

}  // namespace qal::model

// The instances of the width W, for its unit: every bit order and residue
// width.
#define QAL_MODEL_INSTANCES(W)                            \
    template struct qal::model::Wide<W, false, 32>;       \
    template struct qal::model::Wide<W, false, 64>;       \
    template struct qal::model::Wide<W, true, 32>;        \
    template struct qal::model::Wide<W, true, 64>;        \
    template struct qal::model::Wide<W, true, 64, true>;  \
    template struct qal::model::WideIscsi<W>;

#endif  // QAL_MODEL_BODIES_HPP

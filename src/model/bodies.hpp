// SPDX-License-Identifier: MIT
// The bodies of the models' wide instances (model/entries.hpp), one template
// over the width, instantiated by the unit of each width.
#ifndef QAL_MODEL_BODIES_HPP
#define QAL_MODEL_BODIES_HPP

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

// A chunk of CRC-32/ISCSI on width W: a stretch for the folds of Steps
// steps followed by one for the crc32 instruction's six streams
// (model/crc32c.hpp), PerStep words of each stream with each step of the
// folds' pass after its first registers (fold_blocks' side work), so that
// the carry-less multiplier and the crc32 units work at once.
template <cpu::FoldWidth W, size_t Steps, size_t PerStep>
struct IscsiChunk {
    using V = typename fold::VectorOf<W>::type;
    static constexpr size_t kFold = Steps * V::kAcc * V::kBytes;
    static constexpr size_t kWords = (Steps - 1) * PerStep;  // of each stream
    static constexpr size_t kSide = 8 * iscsi::kStreams * kWords;
    static constexpr size_t kBytes = kFold + kSide;
};

// The register after as many such chunks from p on as n holds (p and n
// moved past them), from c.  Each stretch's register starts from zero; the
// chunk's is c carried past the chunk, the folds' register carried past the
// streams' stretch, and the streams' joined: no step waits for the chunk
// before.
template <cpu::FoldWidth W, size_t Steps, size_t PerStep>
[[gnu::always_inline]] inline uint64_t iscsi_chunks(const ModelConstants<fold::Lsb, 32>& k, uint64_t c,
                                                    const uint8_t*& p, size_t& n) {
    using C = IscsiChunk<W, Steps, PerStep>;
    using O = fold::Lsb;
    constexpr size_t kS = iscsi::kStreams;
    static constexpr iscsi::Join<kS> kJoin = iscsi::join_carries<kS>(C::kWords);
    alignas(16) static constexpr uint64_t kCarry[2] = {iscsi::carry_words(C::kBytes / 8),
                                                       iscsi::carry_words(C::kSide / 8)};
    for (; n >= C::kBytes; n -= C::kBytes, p += C::kBytes) {
        uint64_t r[kS] = {};
        const uint8_t* q = p + C::kFold;
        const auto side = [&]() __attribute__((always_inline)) {
            for (size_t j = 0; j < PerStep; ++j, q += 8) {
                [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
                    ((r[J] = iscsi::step(r[J], q + J * 8 * C::kWords)), ...);
                }(std::make_index_sequence<kS>{});
            }
        };
        const fold::v128 s = fold::fold_blocks<typename C::V, C::V::kAcc, true>(p, C::kFold, _mm_set1_epi32(-1),
                                                                                _mm_setzero_si128(), k, 0, side);
        const uint64_t a = fold::crc_value<O, 32>(fold::barrett(s, k), 0);
        const fold::v128 x = _mm_set_epi64x(int64_t(a), int64_t(c));
        const fold::v128 kc = _mm_load_si128(reinterpret_cast<const fold::v128*>(kCarry));
        const fold::v128 t = _mm_xor_si128(_mm_clmulepi64_si128(x, kc, 0x00), _mm_clmulepi64_si128(x, kc, 0x11));
        c = _mm_crc32_u64(0, uint64_t(_mm_cvtsi128_si64(t))) ^ iscsi::join(r, kJoin);
    }
    return c;
}

// CRC-32/ISCSI's register after n >= kIscsiChunksFrom<W> bytes from c on
// width W: chunks of 64 steps (28480 bytes on 512-bit folds) while the
// message holds them, then of 8 (4064) and of 4 (1888), then the folds
// alone.  Measured paired against ISA-L's crc32_iscsi, as one chooses among
// sizes: longer chunks join less often; four words of each stream a step
// in the longest, six in the others (about the time of a step's products
// on this processor, which issues two crc32 a cycle); chunks of two steps
// were slower than the folds alone.
template <cpu::FoldWidth W>
inline constexpr size_t kIscsiChunksFrom = IscsiChunk<W, 4, 6>::kBytes;

template <cpu::FoldWidth W>
[[gnu::always_inline]] inline uint64_t run_iscsi(const Model& m, uint64_t c, const uint8_t* p, size_t n) {
    const ModelConstants<fold::Lsb, 32> k(m);
    c = iscsi_chunks<W, 64, 4>(k, c, p, n);
    c = iscsi_chunks<W, 8, 6>(k, c, p, n);
    c = iscsi_chunks<W, 4, 6>(k, c, p, n);
    if (n >= kWideFrom) return run_wide<W, fold::Lsb, 32, false>(m, c, p, n);
    return iscsi::update(c, p, n);
}

// The chunks' way out of line, so that the shorter messages' way (the
// folds of Wide<W, true, 32>) keeps no frame for their registers: with it
// inline, 256-1024 bytes ran 10-25 % slower.
template <cpu::FoldWidth W>
[[gnu::noinline]] uint64_t update_iscsi(const Model& m, uint64_t c, const uint8_t* p, size_t n) {
    return run_iscsi<W>(m, c, p, n);
}
template <cpu::FoldWidth W>
[[gnu::noinline]] CrcStatus compute_iscsi(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    *crc = finish(m, run_iscsi<W>(m, m.start, p, n));
    return crcOk;
}

}  // namespace qal::model::inline QAL_ISA

namespace qal::model {

template <cpu::FoldWidth W>
uint64_t WideIscsi<W>::update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    if (n >= kIscsiChunksFrom<W>) return update_iscsi<W>(m, state, p, n);
    return Wide<W, true, 32>::update(m, state, p, n);
}

template <cpu::FoldWidth W>
CrcStatus WideIscsi<W>::compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    if (n >= kIscsiChunksFrom<W>) return compute_iscsi<W>(m, p, n, crc);
    return Wide<W, true, 32>::compute(m, p, n, crc);
}

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
uint64_t Wide<W, Reflected, R, Odd>::update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return run_wide<W, std::conditional_t<Reflected, fold::Lsb, fold::Msb>, R, Odd>(m, state, p, n);
}

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
CrcStatus Wide<W, Reflected, R, Odd>::compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    using O = std::conditional_t<Reflected, fold::Lsb, fold::Msb>;
    *crc = finished(m, run_wide<W, O, R, Odd>(m, first_block(m), p, n, last_block(m)));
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

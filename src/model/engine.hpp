// SPDX-License-Identifier: MIT
// A model on the folding engine: its constants, made once by fill_engine()
// from the polynomial, bit order and width (frame/constants.hpp's
// PolyConstants, run at run time), kept in the Model and read by the engine
// from there; and the engine's run over a message for one bit order and
// residue width, on registers of one width.
//
// The instances: most or least significant bit first (refin), residues of
// 32 bits (widths 1 to 32) or 64 (33 to 64), and for the reflected ones of 64
// bits whether P' has its x^0 term (ModelConstants).  A width below 32 or 64 runs
// modulo P' = P * x^(R-w), the generator moved up to the residues' degree,
// which serves every width from 1 with the same code (frame/engine.hpp).
#ifndef QAL_MODEL_ENGINE_HPP
#define QAL_MODEL_ENGINE_HPP

#include <cstddef>
#include <cstdint>

#include "frame/constants.hpp"
#include "frame/engine.hpp"
#include "model/model.hpp"

namespace qal::model::inline QAL_ISA {

// Where fill_engine() puts the constants in Model::engine.
struct Layout {
    static constexpr int kReach = 16;
    // carry(m), m = 1..16: the pair for m at kCarry + 2(m-1).
    static constexpr int kCarry = 0;
    // carry_x(m), m = 0..15: the pair for m at kCarryX + 2(15-m), from the
    // largest distance down, so that the lanes of a register, oldest first,
    // take consecutive pairs.
    static constexpr int kCarryX = kCarry + 2 * kReach;
    static constexpr int kBarrett = kCarryX + 2 * kReach;  // the pair of the Barrett step
    static constexpr int kUp = kBarrett + 2;               // R - w
    static constexpr int kWords = kUp + 1;
};
static_assert(Layout::kWords <= int(sizeof(Model::engine) / sizeof(uint64_t)));

// The constants of a model as the engine asks for them (frame/constants.hpp),
// read from the Model.  Odd: whether P' has its x^0 term, which the
// reflected Barrett step of 64-bit residues adds on its own; that is so only
// where P' = P, at width 64, and then for every published CRC-64: an
// instance of its own rather than a mask read at run time.
template <class O, unsigned R, bool Odd = false>
class ModelConstants {
public:
    using Order = O;
    static constexpr unsigned kResidueBits = R;
    static constexpr int kReach = Layout::kReach;

    explicit ModelConstants(const Model& m) : w_(m.engine) {}

    uint64_t carry_lo(int m) const { return w_[Layout::kCarry + 2 * (m - 1)]; }
    uint64_t carry_hi(int m) const { return w_[Layout::kCarry + 2 * (m - 1) + 1]; }
    const uint64_t* carry_pair(int m) const { return w_ + Layout::kCarry + 2 * (m - 1); }
    uint64_t carry_x_lo(int m) const { return w_[Layout::kCarryX + 2 * (kReach - 1 - m)]; }
    uint64_t carry_x_hi(int m) const { return w_[Layout::kCarryX + 2 * (kReach - 1 - m) + 1]; }
    const uint64_t* carry_x_pairs_down(int m) const { return w_ + Layout::kCarryX + 2 * (kReach - 1 - m); }
    uint64_t barrett_lo() const { return w_[Layout::kBarrett]; }
    uint64_t barrett_hi() const { return w_[Layout::kBarrett + 1]; }
    static constexpr bool barrett_odd() { return Odd; }
    unsigned up() const { return unsigned(w_[Layout::kUp]); }

private:
    const uint64_t* w_;
};

// The constants of a model of width w and generator `low` (less x^w) for
// bit order O and residues of R bits, into the Model's words.
template <class O, unsigned R>
inline void fill_constants(uint64_t* words, uint32_t w, uint64_t low) {
    const fold::PolyConstants<O, R> k(w, low);
    for (int m = 1; m <= Layout::kReach; ++m) {
        words[Layout::kCarry + 2 * (m - 1)] = k.carry_lo(m);
        words[Layout::kCarry + 2 * (m - 1) + 1] = k.carry_hi(m);
    }
    for (int m = 0; m < Layout::kReach; ++m) {
        words[Layout::kCarryX + 2 * (Layout::kReach - 1 - m)] = k.carry_x_lo(m);
        words[Layout::kCarryX + 2 * (Layout::kReach - 1 - m) + 1] = k.carry_x_hi(m);
    }
    words[Layout::kBarrett] = k.barrett_lo();
    words[Layout::kBarrett + 1] = k.barrett_hi();
    words[Layout::kUp] = k.up();
}

// S == A * x^R -> the register in the engine's orientation, `plus` (the
// final xor) on it as fold::barrett() takes it.
template <class O, unsigned R, bool Odd>
QAL_INLINE uint64_t reduce(const ModelConstants<O, R, Odd>& k, fold::v128 s, fold::v128 plus) {
    return fold::crc_value<O, R>(fold::barrett(s, k, plus), O::kReflected ? 0 : k.up());
}

// The register in the engine's orientation after the n >= 16 bytes at p, the
// first block's initial value iv as fold::initial_block() makes it, on
// registers of type V: Acc >= 1 accumulators, n at least Acc * 16 (and 16
// more for a head).  `plus` goes onto the register as fold::barrett() takes
// it (Model::last: the final xor).
// Acc = 1 on 128-bit registers takes 16 to 31 bytes only.
template <class O, unsigned R, class V, size_t Acc, bool Odd>
[[gnu::always_inline]] inline uint64_t run(const ModelConstants<O, R, Odd>& k, fold::v128 iv, const uint8_t* p,
                                           size_t n, fold::v128 plus = _mm_setzero_si128()) {
    static_assert(Acc >= 1);
    fold::v128 s;
    if constexpr (Acc == 1 && V::kLanes == 1) {
        s = fold::one_block_x(p, unsigned(n), iv, k);
    } else {
        s = fold::fold_message<V, Acc>(p, n, _mm_set1_epi32(-1), iv, k);
    }
    return reduce(k, s, plus);
}

// The same from the register `state`, for n >= 1 bytes: with Acc = 0 the
// short form under 16 bytes.
template <class O, unsigned R, class V, size_t Acc, bool Odd>
[[gnu::always_inline]] inline uint64_t run(const ModelConstants<O, R, Odd>& k, uint64_t state, const uint8_t* p,
                                           size_t n, fold::v128 plus = _mm_setzero_si128()) {
    // The register as the engine takes it: Msb, moved up to the residues'
    // top; Lsb, the reflected register as it is.
    const uint64_t reg = O::kReflected ? state : state << k.up();
    if constexpr (Acc == 0) {
        return reduce(k, fold::short_message_x(p, unsigned(n), reg, k), plus);
    } else {
        return run<O, R, V, Acc>(k, fold::initial_block<O, R>(reg), p, n, plus);
    }
}

// The two ends of a whole message of the Model's instance, so that a call
// spends no step on its chain on them: Model::first, the initial register
// as fold::initial_block() makes it; Model::last, the final xor where
// fold::crc_value() reads the register (Msb: moved up by R - w; Lsb: from
// bit 64), in the output's order (output_order()), so that a whole
// message's CRC is output_order() of what run() returns with it.
template <class O, unsigned R>
inline void fill_ends(Model& m) {
    const unsigned up = unsigned(m.engine[Layout::kUp]);
    const uint64_t reg = O::kReflected ? m.start : m.start << up;
    _mm_storeu_si128(reinterpret_cast<fold::v128*>(m.first), fold::initial_block<O, R>(reg));
    const uint64_t x = output_order(m, m.xorout);
    const fold::v128 last = O::kReflected ? _mm_set_epi64x(int64_t(x), 0) : _mm_cvtsi64_si128(int64_t(x << up));
    _mm_storeu_si128(reinterpret_cast<fold::v128*>(m.last), last);
}

inline fold::v128 first_block(const Model& m) {
    return _mm_loadu_si128(reinterpret_cast<const fold::v128*>(m.first));
}
inline fold::v128 last_block(const Model& m) { return _mm_loadu_si128(reinterpret_cast<const fold::v128*>(m.last)); }

}  // namespace qal::model::inline QAL_ISA

#endif  // QAL_MODEL_ENGINE_HPP

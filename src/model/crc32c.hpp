// SPDX-License-Identifier: MIT
// CRC-32/ISCSI by the processor's crc32 instruction, which computes exactly
// that CRC's register, 8 message bytes an instruction, on the integer units
// beside the carry-less multiplier.
//
// The register.  crc32(c, d) takes the register c, bit-reflected as the
// models' engine holds reflected registers (bit 0 is the coefficient of
// x^31), and 8 bytes d, and returns (C * x^64 + D * x^32) mod P: the register
// after them.  One instruction is 3 cycles long, and a processor issues one
// or two a cycle; S streams, each over its own stretch of the message, keep
// them all busy.
//
// Joining the streams.  Over a stretch of L bytes a stream computes the
// register of its bytes from zero; the message's register is the first
// stream's carried past the other stretches plus the others' carried past
// those after them: sum over s of C_s * x^(8L(S-1-s)) mod P, linear in each.
// C * x^(8t) mod P comes from one product and one crc32: with
// k = r(x^(8t-33) mod P) (r: the 32-bit reflection), the 64-bit product of
// c and k, read as a reflected 64-bit value, is C * K * x, and crc32(0, d)
// multiplies a reflected d by x^32 mod P: together C * x^(8t).  The streams'
// products are summed first, so that one crc32 reduces them all.
#ifndef QAL_MODEL_CRC32C_HPP
#define QAL_MODEL_CRC32C_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>

#include "frame/gf2.hpp"
#include "frame/load.hpp"
#include "model/algebra.hpp"

// The constants: plain data, the same for every instruction set, so that
// the library holds one copy of them whichever units read them.  No code
// that runs: carry_words() serves constant initialisers only, as code
// outside the units' instruction-set namespaces could be merged across units
// built for different processors.
namespace qal::model::iscsi {

// CRC-32/ISCSI's generator less x^32.
inline constexpr uint64_t kPoly = 0x1EDC6F41;

// The streams, and the words (8 bytes) of one stream's stretch at most.
// Six streams fill a processor that issues two crc32 a cycle; where it
// issues one, three would do, and six cost one join of six instead of three.
inline constexpr size_t kStreams = 6;
inline constexpr size_t kMaxWords = 128;

// The multiplier that carries a register past i words (8i bytes):
// r(x^(64i - 33) mod P).
constexpr uint32_t carry_words(size_t i) {
    constexpr Modulus g{32, kPoly};
    // x^(64i - 33) = x^(8(8i - 5)) * x^7
    return uint32_t(gf2::reflect(g.times(g.x_to_8n(8 * i - 5), uint64_t(1) << 7), 32));
}
static_assert(carry_words(1) == 1, "x^31 mod P is x^31 itself, reflected to bit 0");

// For S streams of w words (w = 1..kMaxWords), the multipliers of streams
// 0 .. S-2, which carry them past S-1 .. 1 stretches, in pairs (the
// streams' registers join two to a vector register), the last pair's high
// half zero when S - 1 is odd.
template <size_t S>
struct Join {
    static constexpr size_t kPairs = S / 2;
    alignas(16) uint64_t k[kPairs][2];
};
// The table of joins for every w: its multipliers for i = 1 .. (S-1) kMaxWords
// words made one from the other (x^64 a step), a product each, where
// carry_words() for each would take far more steps than a compiler allows
// a constant's evaluation (clang's limit is a million).
template <size_t S>
inline constexpr auto kJoin = [] {
    constexpr Modulus g{32, kPoly};
    const uint64_t x64 = g.x_to_8n(8);
    std::array<uint32_t, (S - 1) * kMaxWords + 1> carry{};
    uint64_t power = uint64_t(1) << 31;  // x^(64 - 33)
    for (size_t i = 1; i < carry.size(); ++i, power = g.times(power, x64)) {
        carry[i] = uint32_t(gf2::reflect(power, 32));
    }
    std::array<Join<S>, kMaxWords> t{};
    for (size_t w = 1; w <= kMaxWords; ++w) {
        for (size_t s = 0; s + 1 < S; ++s) t[w - 1].k[s / 2][s % 2] = carry[(S - 1 - s) * w];
    }
    return t;
}();
static_assert(kJoin<kStreams>[9].k[1][1] == carry_words((kStreams - 1 - 3) * 10), "the two roads agree");

// One stream under this many bytes, several from it (update()).  Calls one
// after the other overlap in the processor's window, so that a single
// stream, four steps a turn, ran faster up to 296 bytes than six streams
// and their join (1.84 times at 128 bytes, 1.22 at 256, 1.04 at 296; level
// at 312), paired on 128-bit registers here.
inline constexpr size_t kStreamsFrom = 312;

}  // namespace qal::model::iscsi

// The instruction's code, in each unit's instruction set.
namespace qal::model::inline QAL_ISA::crc32c {

using iscsi::Join;

// Registers held in 64-bit words, as crc32 on 8 bytes takes and returns them
// (the high half zero): no moves between the steps.
QAL_INLINE uint64_t step(uint64_t c, const uint8_t* p) { return _mm_crc32_u64(c, fold::load_le64(p)); }

// The register after the n bytes at p, from c, on one stream.
// Four words a turn first: the loop's own add, compare and branch once in
// four steps of the one chain.
QAL_INLINE uint64_t serial(uint64_t c, const uint8_t* p, size_t n) {
    for (; n >= 32; n -= 32, p += 32) c = step(step(step(step(c, p), p + 8), p + 16), p + 24);
    for (; n >= 8; n -= 8, p += 8) c = step(c, p);
    if (n & 4) {
        c = _mm_crc32_u32(uint32_t(c), fold::load_le32(p));
        p += 4;
    }
    if (n & 2) {
        uint16_t h;
        std::memcpy(&h, p, 2);
        c = _mm_crc32_u16(uint32_t(c), h);
        p += 2;
    }
    if (n & 1) c = _mm_crc32_u8(uint32_t(c), *p);
    return c;
}

// The registers r of S streams over stretches of w words each, joined by
// iscsi::kJoin<S>[w - 1]: one product per stream but the last, two to a
// register, and one reduction of their sum.
template <size_t S>
QAL_INLINE uint64_t join(const uint64_t (&r)[S], const Join<S>& carry) {
    fold::v128 sum = _mm_setzero_si128();
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((sum = _mm_xor_si128(
              sum, [&] {
                  const fold::v128 x = 2 * J + 1 < S - 1 ? _mm_set_epi64x(int64_t(r[2 * J + 1]), int64_t(r[2 * J]))
                                                         : _mm_cvtsi64_si128(int64_t(r[2 * J]));
                  const fold::v128 k = _mm_load_si128(reinterpret_cast<const fold::v128*>(carry.k[J]));
                  const fold::v128 lo = _mm_clmulepi64_si128(x, k, 0x00);
                  return 2 * J + 1 < S - 1 ? _mm_xor_si128(lo, _mm_clmulepi64_si128(x, k, 0x11)) : lo;
              }())),
         ...);
    }(std::make_index_sequence<Join<S>::kPairs>{});
    return _mm_crc32_u64(0, uint64_t(_mm_cvtsi128_si64(sum))) ^ r[S - 1];
}

// The register after S stretches of w words each from p on (8 S w bytes),
// from c: S streams, joined.
template <size_t S>
QAL_INLINE uint64_t streams(uint64_t c, const uint8_t* p, size_t w) {
    uint64_t r[S] = {c};
    const size_t stride = 8 * w;
    for (size_t i = 0; i < stride; i += 8) {
        [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
            ((r[J] = step(r[J], p + J * stride + i)), ...);
        }(std::make_index_sequence<S>{});
    }
    return join(r, iscsi::kJoin<S>[w - 1]);
}

// The register after the n bytes at p, from c: one stream under
// iscsi::kStreamsFrom bytes; from there the longest stretches first, then
// one set of shorter ones, then one stream for what is left (under 8 S
// bytes).
QAL_INLINE uint64_t update(uint64_t c, const uint8_t* p, size_t n) {
    constexpr size_t kS = iscsi::kStreams;
    constexpr size_t kBig = 8 * kS * iscsi::kMaxWords;
    if (n >= iscsi::kStreamsFrom) {
        for (; n >= kBig; n -= kBig, p += kBig) c = streams<kS>(c, p, iscsi::kMaxWords);
        if (const size_t w = n / (8 * kS); w != 0) {
            c = streams<kS>(c, p, w);
            p += 8 * kS * w;
            n -= 8 * kS * w;
        }
    }
    return serial(c, p, n);
}

}  // namespace qal::model::inline QAL_ISA::crc32c

#endif  // QAL_MODEL_CRC32C_HPP

// SPDX-License-Identifier: MIT
//
// Independent model of the bit-exact CRCs over MSB-first bit strings, written
// from their definition and sharing nothing with qaleh4_bits.h: bit position
// q is bit 7 - q % 8 of byte q / 8, and the CRC of generator g of degree L
// over a0..a(n-1) from init I is (I D^n + a(D) D^L) mod g(D).  The register
// runs the textbook division one message bit per step: the bit leaving the
// top meets the incoming bit and, when they differ, g is subtracted.  Feeding
// a bit that way multiplies by D and adds the bit times D^L, which is the
// definition unrolled; no table, no lifting and no byte at a time.
#ifndef QAL_TEST_MSB_MODEL_HPP
#define QAL_TEST_MSB_MODEL_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qal::test {

inline unsigned msb_bit(const uint8_t* buf, uint64_t q) { return (buf[q / 8] >> (7 - q % 8)) & 1u; }

inline void msb_set_bit(uint8_t* buf, uint64_t q, unsigned v) {
    const uint8_t m = uint8_t(0x80u >> (q % 8));
    buf[q / 8] = uint8_t(v ? buf[q / 8] | m : buf[q / 8] & ~m);
}

// Degree of a generator: the index of its highest set bit.
inline unsigned msb_degree(uint64_t g) {
    unsigned L = 0;
    while (g >> (L + 1)) ++L;
    return L;
}

// One bit through the register of generator g (degree L).
inline uint64_t msb_step(uint64_t r, unsigned in, uint64_t g, unsigned L) {
    const unsigned out = unsigned(r >> (L - 1)) & 1u;
    r = (r << 1) & ((uint64_t(1) << L) - 1);
    if (in ^ out) r ^= g & ((uint64_t(1) << L) - 1);
    return r;
}

inline uint32_t msb_crc(uint64_t g, const uint8_t* buf, uint64_t off, uint64_t len, uint32_t init) {
    const unsigned L = msb_degree(g);
    uint64_t r = init & ((uint64_t(1) << L) - 1);
    for (uint64_t q = off; q < off + len; ++q) r = msb_step(r, msb_bit(buf, q), g, L);
    return uint32_t(r);
}

// The CRCs of every prefix of the block at `off` from one pass: entry n is
// the CRC of its first n bits (the register after n steps), n = 0..len.
inline std::vector<uint32_t> msb_crc_prefixes(uint64_t g, const uint8_t* buf, uint64_t off, uint64_t len,
                                              uint32_t init) {
    const unsigned L = msb_degree(g);
    std::vector<uint32_t> v(len + 1);
    uint64_t r = init & ((uint64_t(1) << L) - 1);
    v[0] = uint32_t(r);
    for (uint64_t n = 0; n < len; ++n) v[n + 1] = uint32_t(r = msb_step(r, msb_bit(buf, off + n), g, L));
    return v;
}

// The CRC written as the standards write it: p0 (the top bit) at position q.
inline void msb_write(uint8_t* buf, uint64_t q, uint32_t crc, unsigned L) {
    for (unsigned j = 0; j < L; ++j) msb_set_bit(buf, q + j, (crc >> (L - 1 - j)) & 1u);
}

}  // namespace qal::test

#endif  // QAL_TEST_MSB_MODEL_HPP

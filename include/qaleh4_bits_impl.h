/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 the qaleh4 authors
 *
 * qaleh4_bits_impl.h - the internals of qaleh4_bits.h: the register's steps,
 * the argument checks and the parity field's access.  Nothing here is for
 * callers, nor for the library's other faces, which use only documented
 * functions (qalCrcChain of qaleh4.h chains qalsCRC_8u for all of them);
 * names and behaviour may change in any release.  qaleh4_bits.h includes it
 * in its place (after QalBitCrc), and including this header alone includes
 * qaleh4_bits.h.
 */
#ifndef QALEH4_BITS_H
#include "qaleh4_bits.h"
#elif !defined(QALEH4_BITS_IMPL_H)
#define QALEH4_BITS_IMPL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Lifting.  With G = g x^k (k = W - L) and any polynomial A,
 *     (A x^k) mod G = x^k (A mod g):
 * multiplying the whole division by x^k moves the remainder up k bits and
 * changes nothing else, whether or not g has a constant term.  So the
 * register is kept as R = r x^k, W bits wide, modulo G: the initial value
 * goes in k bits higher, qalsCRC_8u runs the whole bytes modulo G (degree 8,
 * 16, 24 or 32), and the CRC is R >> k. */

/* Blocks of fewer whole bytes than this go through the table, and blocks
 * that touch fewer bytes than this take the table's steps rather than the
 * fold over every byte (qal_bits_crc): the call into the folding kernels
 * costs more than the few table steps (measured: the two are level at six
 * bytes). */
#define QAL_BITS_TABLE_BYTES 7

/* r * x mod g for r below 2^L. */
static inline uint64_t qal_bits_times_x(uint64_t r, uint64_t g, uint32_t L) {
    r <<= 1;
    return r ^ (g & (0 - ((r >> L) & 1u)));
}

/* a * b mod g for a, b below 2^L: Horner over the bits of b, top first. */
static inline uint32_t qal_bits_mulmod(uint32_t a, uint32_t b, uint64_t g, uint32_t L) {
    uint64_t r = 0;
    uint32_t j;
    for (j = L; j-- > 0;) r = qal_bits_times_x(r, g, L) ^ (a & (0 - ((b >> j) & 1u)));
    return (uint32_t)r;
}

/* x^(2^i) mod g for i = 0..63.  QalBitCrc keeps i = 0..62; the last is the
 * square of the one before, one product made only for a length of 2^63 bits
 * or more. */
static inline uint32_t qal_bits_xpow(const QalBitCrc* c, uint32_t i) {
    return i < 63 ? c->xpow[i] : qal_bits_mulmod(c->xpow[62], c->xpow[62], (uint64_t)c->poly, c->degree);
}

/* The register R (the lifted CRC, below 2^W) after n more bits v (below 2^n,
 * the first of them its top bit), 0 <= n <= 8:
 *     R' = (R x^n + v x^W) mod G.
 * The sum is below 2^(W+n); its part above x^W is reduced by the table. */
static inline uint32_t qal_bits_absorb(const QalBitCrc* c, uint32_t r, uint32_t v, uint32_t n) {
    const uint64_t t = ((uint64_t)r << n) ^ ((uint64_t)v << c->width);
    const uint64_t low = t & (((uint64_t)1 << c->width) - 1);
    return (uint32_t)low ^ c->table[t >> c->width];
}

/* The functions below are kept out of the callers' code where the compiler
 * allows: qalBitCrc then needs no stack frame of its own on its way to
 * qalsCRC_8u for whole bytes (some 5 % of a call over a 1056-byte block), and
 * a caller's loop stays small enough for the compiler to take the tests on
 * its arguments out of it. */
#if defined(__GNUC__) || defined(__clang__)
#  define QAL_BITS_OUT_OF_LINE static __attribute__((noinline, unused))
#else
#  define QAL_BITS_OUT_OF_LINE static inline
#endif

/* The register after n >= 1 bytes at p on the kernels, in calls of at most
 * 2^30 bytes.  A function of its own, so that the frame of the chain's loop
 * stays out of the fold's and the steps': the steps of a short block then
 * need none at all. */
QAL_BITS_OUT_OF_LINE uint32_t qal_bits_chain(const QalBitCrc* c, const uint8_t* p, uint64_t n, uint32_t r) {
    /* Cannot fail: p is not null, n >= 1, and the record is the one made for
     * c->lifted (or not read, for a built-in polynomial). */
    (void)qalCrcChain(p, (size_t)n, c->lifted, &c->rec, r, NULL, &r);
    return r;
}


/* Bits at both ends, cancelled.  The folding kernels see bytes; a block
 * starting at bit s of its first byte and ending j bits before the end of its
 * last (s, j = 0..7) lies in the n bytes it touches: u, the s bits before it,
 * then the block a, then e, the j bits after it.  With x invertible modulo g
 * (g has a constant term), the kernels can run over all n bytes:
 *   - before: a register r0 that u takes to I, r0 x^s + u x^L = I (mod g):
 *         r0 = I x^-s + u x^(L-s),
 *     the second term exact (below x^L) for L >= s, since u is below 2^s;
 *   - after: the kernels' result r1 = r x^j + e x^L (mod g), r the CRC of
 *     the block, so
 *         r = r1 x^-j + e x^(L-j),
 *     the second term exact for L >= j.
 * So the kernels fold the same n bytes as a byte CRC of the touched bytes,
 * at its speed (they pay for a count of bytes that is not a multiple of 16,
 * and folding the n - 1 or n - 2 whole bytes inside the edges added that
 * cost to blocks whose touched bytes have none: 1.7 ns of 19 over 1056 bytes,
 * and the 128-bit path instead of the wide one for 126 of 128).  The edges'
 * bits enter as shifts; I x^-s does not depend on the data; after the call
 * there is one table step, x^-j, as long as the step that absorbed the last
 * bits before, and the first bits no longer wait for a table step before the
 * kernels can start.  Any L >= 7 serves every s and j: qalBitCrcInit fills
 * the table of x^-7 for those generators with a constant term, and leaves it
 * zero for the others, which take the steps of qal_bits_steps. */

/* r x^-j mod g for r below 2^32 and 0 <= j <= 7: r x^(7-j) x^-7, whose
 * part below x^7 the table clears. */
static inline uint32_t qal_bits_down(const QalBitCrc* c, uint32_t r, uint32_t j) {
    return (r >> j) ^ c->down[(r << (7 - j)) & 0x7Fu];
}

/* The number of bytes that hold bits of the checked block. */
static inline uint64_t qal_bits_touched(int64_t bitOffset, int64_t bitLen) {
    return ((uint64_t)(bitOffset + bitLen) + 7) / 8 - (uint64_t)bitOffset / 8;
}

/* The CRC of the checked block, bitLen >= 1, over every byte it touches (a
 * generator with the table of x^-7).  All that does not need the kernels'
 * result is computed before the call; after it come two shifts and the
 * table step. */
QAL_BITS_OUT_OF_LINE uint32_t qal_bits_fold(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                            uint32_t init) {
    const uint32_t L = c->degree, W = c->width, k = c->lift;
    const uint64_t n = qal_bits_touched(bitOffset, bitLen);
    const uint8_t* const p = buf + (size_t)((uint64_t)bitOffset / 8);
    const uint32_t s = (uint32_t)(bitOffset % 8);
    const uint32_t j = (uint32_t)(0 - (uint64_t)(bitOffset + bitLen)) % 8;
    /* I: the low L bits of init. */
    const uint32_t i = init << (32 - L) >> (32 - L);
    /* e x^(L-j): the j low bits of the last byte moved to the top of 64 bits,
     * then down to end at x^(L-1) (two shifts left, as j may be 0). */
    const uint32_t eL = (uint32_t)((((uint64_t)p[n - 1] << 56) << (8 - j)) >> (64 - L));
    /* r0, lifted: u x^(W-s), plus I x^-s x^k. */
    uint32_t r = (uint32_t)(((uint64_t)p[0] >> (8 - s)) << (W - s));
    uint64_t t;
    if (i != 0) r ^= qal_bits_down(c, i, s) << k;
    /* Cannot fail, as in qal_bits_chain. */
    if (n <= INT32_MAX)
        (void)qalsCRC_8u(p, (int32_t)n, c->lifted, &c->rec, r, &r);
    else
        r = qal_bits_chain(c, p, n, r);
    /* r1 x^-j = (r1 x^(7-j)) x^-7, r1 the result unlifted: its k low bits
     * are zero, so one shift right does both. */
    t = ((uint64_t)r << 7) >> (j + k);
    return (uint32_t)(t >> 7) ^ c->down[t & 0x7F] ^ eL;
}

/* The CRC (L bits) of the checked block by the table's steps: the bits
 * before the first byte boundary and after the last, and the whole bytes
 * between them through the table, or from seven of them on, when `kernels`,
 * through the kernels. */
static inline uint32_t qal_bits_steps(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                      uint32_t init, int kernels) {
    const uint32_t maskL = (uint32_t)(((uint64_t)1 << c->degree) - 1);
    const uint32_t s = (uint32_t)(bitOffset % 8);
    uint32_t r = (init & maskL) << c->lift;
    const uint8_t* p;
    int64_t whole;
    uint32_t rest;
    if (bitLen == 0) return init & maskL;
    p = buf + (size_t)(bitOffset / 8);
    if (s != 0) {
        /* The block starts inside byte p[0], at its bit 7 - s. */
        const uint32_t room = 8 - s;
        if ((uint64_t)bitLen <= room) {
            const uint32_t n = (uint32_t)bitLen;
            r = qal_bits_absorb(c, r, (uint32_t)(p[0] >> (room - n)) & ((1u << n) - 1), n);
            return r >> c->lift;
        }
        r = qal_bits_absorb(c, r, p[0] & ((1u << room) - 1), room);
        ++p;
        bitLen -= room;
    }
    whole = bitLen / 8;
    rest = (uint32_t)(bitLen % 8);
    if (kernels && whole >= QAL_BITS_TABLE_BYTES) {
        r = qal_bits_chain(c, p, (uint64_t)whole, r);
    } else {
        const uint8_t* const end = p + whole;
        const uint8_t* q;
        for (q = p; q != end; ++q) r = qal_bits_absorb(c, r, *q, 8);
    }
    /* The last bits are the top `rest` bits of the next byte. */
    if (rest != 0) r = qal_bits_absorb(c, r, (uint32_t)p[whole] >> (8 - rest), rest);
    return r >> c->lift;
}

/* The steps of a block that touches fewer than seven bytes: fewer than seven
 * whole bytes, all through the table, and no call, so no frame. */
QAL_BITS_OUT_OF_LINE uint32_t qal_bits_short(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                             uint32_t init) {
    return qal_bits_steps(c, buf, bitOffset, bitLen, init, 0);
}

/* The steps of a longer block, for the generators without the table of
 * x^-7. */
QAL_BITS_OUT_OF_LINE uint32_t qal_bits_long(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                            uint32_t init) {
    return qal_bits_steps(c, buf, bitOffset, bitLen, init, 1);
}

/* The CRC (L bits) of the checked block: from seven touched bytes on the
 * fold where the record has the table of x^-7 (its entry 1 is then not
 * zero) and the steps with the kernels otherwise, below it the steps
 * alone.  A function of its own that only jumps, so that none of the three
 * pays for another's frame; the length alone is tested first (seven touched
 * bytes need more than 40 bits). */
QAL_BITS_OUT_OF_LINE uint32_t qal_bits_crc(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                           uint32_t init) {
    if (bitLen <= 8 * QAL_BITS_TABLE_BYTES - 16 || qal_bits_touched(bitOffset, bitLen) < QAL_BITS_TABLE_BYTES)
        return qal_bits_short(c, buf, bitOffset, bitLen, init);
    return c->down[1] != 0 ? qal_bits_fold(c, buf, bitOffset, bitLen, init)
                           : qal_bits_long(c, buf, bitOffset, bitLen, init);
}

#undef QAL_BITS_OUT_OF_LINE

/* The common checks of qalBitCrc, qalBitCrcAttach and qalBitCrcCheck, with
 * `extra` bits (the parity field) after the block. */
static inline CrcStatus qal_bits_checks(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                        int64_t extra) {
    uint64_t end, bytes;
    if (c == NULL || buf == NULL) return crcErrNullPtr;
    if (c->degree < 1 || c->degree > 32 || c->width != (c->degree + 7) / 8 * 8) return crcErrPolyDegree;
    if (bitLen < 0) return crcErrSize;
    if (bitOffset < 0) return crcErrBitOffset;
    if (bitOffset > INT64_MAX - bitLen || bitOffset + bitLen > INT64_MAX - extra) return crcErrSize;
    /* Bytes 0..bytes-1 from buf must lie within the address space: where the
     * caller's buffer ends, a pointer cannot tell. */
    end = (uint64_t)(bitOffset + bitLen + extra);
    bytes = end / 8 + (end % 8 != 0);
    if (bytes > (uint64_t)(UINTPTR_MAX - (uintptr_t)buf) + 1u) return crcErrSize;
    return crcOk;
}

/* The L-bit field at bit position q of buf: read (bits of the bytes around
 * it kept), or written. */
static inline uint64_t qal_bits_field_window(const uint8_t* p, uint32_t nbytes) {
    uint64_t w = 0;
    uint32_t i;
    for (i = 0; i < nbytes; ++i) w = (w << 8) | p[i];
    return w;
}

static inline uint32_t qal_bits_read_field(const uint8_t* buf, int64_t q, uint32_t L) {
    const uint32_t s = (uint32_t)(q % 8);
    const uint32_t nbytes = (s + L + 7) / 8;
    const uint64_t w = qal_bits_field_window(buf + (size_t)(q / 8), nbytes);
    return (uint32_t)((w >> (8 * nbytes - s - L)) & (((uint64_t)1 << L) - 1));
}

static inline void qal_bits_write_field(uint8_t* buf, int64_t q, uint32_t L, uint32_t v) {
    uint8_t* p = buf + (size_t)(q / 8);
    const uint32_t s = (uint32_t)(q % 8);
    const uint32_t nbytes = (s + L + 7) / 8;
    const uint32_t shift = 8 * nbytes - s - L;
    const uint64_t mask = (((uint64_t)1 << L) - 1) << shift;
    /* The edge bytes keep their bits outside the field: read, replace the
     * field's bits, write back. */
    uint64_t w = (qal_bits_field_window(p, nbytes) & ~mask) | ((uint64_t)v << shift);
    uint32_t i;
    for (i = nbytes; i-- > 0;) {
        p[i] = (uint8_t)w;
        w >>= 8;
    }
}

#ifdef __cplusplus
}
#endif

#endif /* QALEH4_BITS_IMPL_H */

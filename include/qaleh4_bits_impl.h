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

/* Blocks of fewer whole bytes than this go through the table: the call into
 * the folding kernel costs more than the few table steps. */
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

/* The register after n >= 1 whole bytes at p. */
static inline uint32_t qal_bits_bytes(const QalBitCrc* c, const uint8_t* p, int64_t n, uint32_t r) {
    if (n < QAL_BITS_TABLE_BYTES) {
        const uint8_t* const end = p + n;
        for (; p != end; ++p) r = qal_bits_absorb(c, r, *p, 8);
        return r;
    }
    /* Cannot fail: p is not null, n >= 1, and the record is the one made for
     * c->lifted (or not read, for a built-in polynomial). */
    (void)qalCrcChain(p, (size_t)n, c->lifted, &c->rec, r, NULL, &r);
    return r;
}

/* The CRC (L bits) of the checked block.  Kept out of the callers' code
 * where the compiler allows: qalBitCrc then needs no stack frame of its own
 * on its way to qalsCRC_8u for whole bytes (some 5 % of a call over a
 * 1056-byte block). */
#if defined(__GNUC__) || defined(__clang__)
static __attribute__((noinline, unused)) uint32_t
#else
static inline uint32_t
#endif
qal_bits_crc(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen, uint32_t init) {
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
    if (whole > 0) r = qal_bits_bytes(c, p, whole, r);
    /* The last bits are the top `rest` bits of the next byte. */
    if (rest != 0) r = qal_bits_absorb(c, r, (uint32_t)p[whole] >> (8 - rest), rest);
    return r >> c->lift;
}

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

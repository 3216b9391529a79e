/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 the qaleh4 authors
 *
 * qaleh4_bits.h - bit-exact CRCs over MSB-first bit strings, for the CRC
 * generators of 3GPP TS 38.212 and TS 36.212 and any other generator of
 * degree 1 to 32.
 *
 * A header-only layer over qaleh4.h: every function here is static inline
 * and calls only the library's own exports, so it adds nothing to what the
 * libraries export.  Valid C99 and valid C++.  This file holds what callers
 * use and its documentation; the internals are in qaleh4_bits_impl.h, which
 * it includes.
 *
 * Bit numbering, as the standards write it: bit position q of a buffer is
 * bit 7 - (q mod 8) of byte q / 8 (most significant bit first), and a block
 * a0, a1, ... of bitLen bits starting at position bitOffset is a0 at
 * bitOffset, a1 at bitOffset + 1, and so on.
 *
 * The CRC of generator g(D) of degree L (bit L of `poly` set, any lower bits)
 * over the block a(D) = a0 D^(n-1) + ... + a(n-1), n = bitLen, from the
 * initial value I = init mod 2^L, is the L-bit value
 *
 *     p(D) = (I D^n + a(D) D^L) mod g(D),   p0 its most significant bit,
 *
 * so that with init 0, a(D) D^L + p(D) is a multiple of g(D), and a block
 * followed by its parity bits p0..p(L-1) is what the standards transmit.
 * With init = the CRC of what came before, a call resumes a CRC; TS 38.212's
 * L ones in front of a DCI are the initial value 2^L - 1 (CRC24C: 0xFFFFFF).
 *
 * How this differs from qalsCRC16_1u / qalsCRC24*_1u: those count bit
 * positions from bit 0 (the least significant) of each byte and keep the low
 * bits of the last byte, so a block whose length is not a multiple of 8 does
 * not get the standard's CRC from them.  The 44-bit block made of the first
 * 44 bits of "123456" has CRC24C 0x4988C4 here; qalsCRC24c_1u(src, 0, dst,
 * 0, 44) gives 0xD3B9C5.
 *
 * Usage:
 *     QalBitCrc g;                          (once per generator, read-only after)
 *     qalBitCrcInit(&g, QAL_GCRC24C);
 *     qalBitCrc(&g, buf, 0, 44, 0, &crc);   (crc = 0x4988C4 for "123456")
 *     qalBitCrcAttach(&g, buf, 0, 44, 0);   (writes p0..p23 at bits 44..67)
 *     if (qalBitCrcCheck(&g, buf, 0, 44, 0) == crcOk) ...
 *                                           (passed only by crcOk: a mismatch
 *                                           is QAL_CRC_MISMATCH, +1, which a
 *                                           test of `status < 0` lets through)
 *
 * Arguments are checked in this order; a failed check reads and writes
 * nothing:
 *     a null pointer                               -> crcErrNullPtr
 *     a generator of degree 0 or above 32          -> crcErrPolyDegree
 *       (qalBitCrcInit; the others return it for a QalBitCrc that no
 *       successful qalBitCrcInit filled, when they can tell)
 *     bitLen negative                              -> crcErrSize
 *     bitOffset negative                           -> crcErrBitOffset
 *     the end (bitOffset + bitLen, plus L for attach and check) above
 *       INT64_MAX                                  -> crcErrSize
 *     the bytes from buf to that end running past the top of the address
 *       space (buf + ceil(end / 8) - 1 above UINTPTR_MAX)
 *                                                  -> crcErrSize
 * bitLen 0 is allowed: the CRC is I, and qalBitCrc reads no byte.
 *
 * Those are all the checks.  The functions are given a pointer and no size,
 * so they cannot know where the caller's buffer ends: as for every C
 * function of the library, keeping the block (and, for attach and check, its
 * L parity bits) within the buffer is the caller's part.  A block inside the
 * address space but outside the buffer is read (and for attach written)
 * where it lies: qalBitCrc(&g, buf, INT64_MAX - 7, 7, 0, &crc) on a 64-byte
 * buffer passes every check and reads a byte some 2^60 bytes past buf.
 * qaleh4.hpp, whose bit views and spans carry their size, refuses such a
 * block with crcErrSize before any call.
 *
 * Speed: the bytes of a block go through qalsCRC_8u and its folding
 * kernels; the generator is lifted to the next degree of 8, 16, 24 or 32
 * (g(D) D^k, which carries the CRC k bits higher), so the four 3GPP
 * generators of degree 16 and 24 run on the library's built-in constants and
 * the others on the record kept in QalBitCrc.  For a generator with a
 * constant term and of degree 7 or more (all seven of 3GPP's but gCRC6), the
 * kernels take every byte the block touches, as a byte CRC of those bytes
 * would: the bits around the block in its first byte are cancelled through
 * the initial value, those in its last by one step of a table of x^-7 on the
 * result.  For the others the bits before the first byte boundary and after
 * the last take a table of 256 words, the whole bytes between them the
 * kernels.  Blocks of a few bytes take the table of 256 words only; both
 * tables are kept in QalBitCrc.  The functions keep no state and may be called
 * from any number of threads on one QalBitCrc; calls whose bits share a byte
 * that one of them writes (attach) must not overlap in time.
 */
#ifndef QALEH4_BITS_H
#define QALEH4_BITS_H

#include <stddef.h>
#include <stdint.h>

#include "qaleh4.h"

/* ---- The generators of TS 38.212 5.1 and TS 36.212 5.1.1 --------------- */

#define QAL_GCRC6   0x61u        /* TS 38.212 5.1: D^6 + D^5 + 1 */
#define QAL_GCRC11  0xE21u       /* D^11 + D^10 + D^9 + D^5 + 1 */
#define QAL_GCRC16  0x11021u     /* D^16 + D^12 + D^5 + 1 */
/* The three of degree 24 are the polynomials of qalsCRC24a_8u, qalsCRC24b_8u
 * and qalsCRC24c_8u, named once in qaleh4.h. */
#define QAL_GCRC24A QAL_POLY_CRC24A /* 0x1864CFB: D^24 + D^23 + D^18 + D^17 + D^14
                                       + D^11 + D^10 + D^7 + D^6 + D^5 + D^4 + D^3
                                       + D + 1 */
#define QAL_GCRC24B QAL_POLY_CRC24B /* 0x1800063: D^24 + D^23 + D^6 + D^5 + D + 1 */
#define QAL_GCRC24C QAL_POLY_CRC24C /* 0x1B2B117: D^24 + D^23 + D^21 + D^20 + D^17
                                       + D^15 + D^13 + D^12 + D^8 + D^4 + D^2 + D
                                       + 1 */
#define QAL_GCRC8   0x19Bu       /* TS 36.212 5.1.1: D^8 + D^7 + D^4 + D^3 + D + 1 */

/* qalBitCrcCheck answers a mismatch with QAL_CRC_MISMATCH (1), positive so
 * that `status < 0` still means a bad argument: a check is passed only by
 * crcOk.  It is defined in qaleh4.h, with the other statuses, as are
 * qalStatusText and qalPolyDegree. */

/* ---- The per-generator record ------------------------------------------ */

/* Filled by qalBitCrcInit, read-only after; owned by the caller, in any
 * storage.  It holds no pointer: it may be copied, and any number of threads
 * may read one at once.  Every byte is written by qalBitCrcInit and depends
 * only on the generator.  The fields are for this header's functions. */
typedef struct QalBitCrc {
    CRCOptPoly rec;        /* qalsGenCRCOptPoly_8u's record for `lifted` */
    int64_t    poly;       /* g, as given */
    int64_t    lifted;     /* G = g * x^lift, of degree `width` */
    uint32_t   degree;     /* L = deg g, 1..32 */
    uint32_t   width;      /* W = 8, 16, 24 or 32, the least multiple of 8 >= L */
    uint32_t   lift;       /* W - L */
    uint32_t   reserved;   /* zero */
    uint32_t   xpow[63];   /* x^(2^i) mod g, i = 0..62: for qalBitCrcCombine
                              (which squares xpow[62] for i = 63) */
    uint32_t   reserved2;  /* zero */
    uint32_t   table[256]; /* t * x^W mod G for every t below 2^8 */
    uint32_t   down[128];  /* t * x^-7 mod g for every t below 2^7, when g
                              has a constant term and L >= 7; else zero */
} QalBitCrc;

/* The internals of the functions below. */
#include "qaleh4_bits_impl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The functions ----------------------------------------------------- */

/* qalBitCrcInit: fills *c for the generator `poly` (leading term included;
 * its degree L, the index of its highest set bit, 1 to 32; the constant term
 * may be 0).  Make one per generator and keep it read-only.
 *   c null                   -> crcErrNullPtr
 *   degree 0 or above 32     -> crcErrPolyDegree
 *   otherwise                -> *c filled, crcOk
 * Nothing is written on a failed check.  Takes some ten microseconds, most
 * of them in qalsGenCRCOptPoly_8u. */
static inline CrcStatus qalBitCrcInit(QalBitCrc* c, uint64_t poly) {
    uint32_t L, W, i;
    uint64_t G;
    if (c == NULL) return crcErrNullPtr;
    if (poly < 2 || (poly >> 33) != 0) return crcErrPolyDegree;
    L = (uint32_t)qalPolyDegree(poly);
    W = (L + 7) / 8 * 8;
    G = poly << (W - L);
    c->poly = (int64_t)poly;
    c->lifted = (int64_t)G;
    c->degree = L;
    c->width = W;
    c->lift = W - L;
    c->reserved = 0;
    c->reserved2 = 0;
    /* Degree W is 8, 16, 24 or 32: the record cannot be refused.  It leaves
     * its reserved bytes alone; they are zeroed so that every byte of *c
     * depends on poly alone (two records of a generator compare equal). */
    (void)qalsGenCRCOptPoly_8u((int64_t)G, &c->rec);
    for (i = 0; i < sizeof c->rec.reserved; ++i) c->rec.reserved[i] = 0;
    for (i = 0; i < 256; ++i) {
        uint64_t r = (uint64_t)i << W;
        uint32_t b;
        for (b = W + 8; b-- > W;) {
            if ((r >> b) & 1u) r ^= G << (b - W);
        }
        c->table[i] = (uint32_t)r;
    }
    /* t x^-7: the multiple of g that clears t's seven low bits, added from the
     * bottom up, then the sum divided by x^7 (exact).  Only with a constant
     * term is x invertible modulo g. */
    for (i = 0; i < 128; ++i) {
        uint64_t r = i;
        uint32_t b;
        for (b = 0; b < 7; ++b) {
            if ((r >> b) & 1u) r ^= poly << b;
        }
        c->down[i] = (poly & 1u) && L >= 7 ? (uint32_t)(r >> 7) : 0;
    }
    c->xpow[0] = (uint32_t)qal_bits_times_x(1, poly, L);
    for (i = 1; i < 63; ++i) c->xpow[i] = qal_bits_mulmod(c->xpow[i - 1], c->xpow[i - 1], poly, L);
    return crcOk;
}

/* qalBitCrc: *crc = the CRC of the bitLen bits at bitOffset of buf, from
 * init (its low L bits), in bits 0..L-1 of *crc (p0 is bit L-1), bits L..31
 * zero.  Reads only the bytes that hold the block's bits; writes *crc once,
 * and only on crcOk. */
static inline CrcStatus qalBitCrc(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                  uint32_t init, uint32_t* crc) {
    CrcStatus s;
    if (crc == NULL) return crcErrNullPtr;
    s = qal_bits_checks(c, buf, bitOffset, bitLen, 0);
    if (s != crcOk) return s;
    /* Whole bytes of a generator of degree 8, 16, 24 or 32 (no lift): the
     * CRC is the generic CRC of those bytes from init, and qalsCRC_8u writes
     * it to *crc itself.  Handing the call over whole keeps the register off
     * the round trip through memory and the shifts of the general path: on a
     * 1056-byte transport block that was some 4 % of the call. */
    if (c->lift == 0 && ((bitOffset | bitLen) & 7) == 0 && bitLen >= 8 * QAL_BITS_TABLE_BYTES &&
        bitLen / 8 <= INT32_MAX)
        return qalsCRC_8u(buf + (size_t)(bitOffset / 8), (int32_t)(bitLen / 8), c->lifted, &c->rec, init, crc);
    *crc = qal_bits_crc(c, buf, bitOffset, bitLen, init);
    return crcOk;
}

/* qalBitCrcAttach: computes the CRC of the block as qalBitCrc does and
 * writes p0..p(L-1) at bit positions bitOffset + bitLen onward.  No other
 * bit of buf changes: the bytes the field shares with its neighbours are
 * read and rewritten with only the field's bits replaced.  Reads the block's
 * bytes and the field's, writes only the field's. */
static inline CrcStatus qalBitCrcAttach(const QalBitCrc* c, uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                        uint32_t init) {
    const CrcStatus s = qal_bits_checks(c, buf, bitOffset, bitLen, c == NULL ? 0 : (int64_t)c->degree);
    if (s != crcOk) return s;
    qal_bits_write_field(buf, bitOffset + bitLen, c->degree, qal_bits_crc(c, buf, bitOffset, bitLen, init));
    return crcOk;
}

/* qalBitCrcCheck: the block followed by its L parity bits: crcOk when the
 * bits at bitOffset + bitLen are the block's CRC from init, QAL_CRC_MISMATCH
 * (positive) when they are not, a negative status for a bad argument.  The
 * check is passed only by crcOk: test `== crcOk`, never `status < 0`, which
 * lets a corrupt block through.  The parity bits are compared with the CRC
 * as they stand, so every generator, with a constant term or without, gives
 * the exact answer.  Only reads. */
static inline CrcStatus qalBitCrcCheck(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                       uint32_t init) {
    const CrcStatus s = qal_bits_checks(c, buf, bitOffset, bitLen, c == NULL ? 0 : (int64_t)c->degree);
    if (s != crcOk) return s;
    return qal_bits_crc(c, buf, bitOffset, bitLen, init) == qal_bits_read_field(buf, bitOffset + bitLen, c->degree)
               ? crcOk
               : QAL_CRC_MISMATCH;
}

/* qalBitCrcCombine: the CRC of a block A followed by a block B, from crcA
 * (A's CRC, from any init), crcB (B's CRC from init 0) and B's length in
 * bits:
 *     CRC(A B) = (crcA x^bitLenB + crcB) mod g,
 * x^bitLenB mod g being the product of the powers x^(2^i) of bitLenB's set
 * bits, so the time grows with log(bitLenB), not with the data.  Only the
 * low L bits of crcA and crcB count.  bitLenB is unsigned and exact over its
 * whole range, 0 to 2^64 - 1: B's CRC may itself come from combining, so B
 * may be longer than any one call's block.  A null c gives 0. */
static inline uint32_t qalBitCrcCombine(const QalBitCrc* c, uint32_t crcA, uint32_t crcB, uint64_t bitLenB) {
    uint32_t maskL, i;
    if (c == NULL || c->degree < 1 || c->degree > 32) return 0;
    maskL = (uint32_t)(((uint64_t)1 << c->degree) - 1);
    crcA &= maskL;
    for (i = 0; bitLenB != 0; ++i, bitLenB >>= 1) {
        if (bitLenB & 1u) crcA = qal_bits_mulmod(crcA, qal_bits_xpow(c, i), (uint64_t)c->poly, c->degree);
    }
    return crcA ^ (crcB & maskL);
}

#undef QAL_BITS_TABLE_BYTES

#ifdef __cplusplus
}
#endif

#endif /* QALEH4_BITS_H */

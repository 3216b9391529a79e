/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 the qaleh4 authors
 *
 * qaleh4_bits.h - bit-exact CRCs over MSB-first bit strings, for the CRC
 * generators of 3GPP TS 38.212 and TS 36.212 and any other generator of
 * degree 1 to 32.
 *
 * A header-only layer over qaleh4.h: every function here is static inline
 * and calls only the library's own exports, so it adds nothing to what the
 * libraries export.  Valid C99 and valid C++.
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
 *     qalBitCrcCheck(&g, buf, 0, 44, 0);    (crcOk)
 *
 * Arguments are checked in this order; a failed check reads and writes
 * nothing:
 *     a null pointer                               -> crcErrNullPtr
 *     a generator of degree 0 or above 32          -> crcErrPolyDegree
 *       (qalBitCrcInit; the others return it for a QalBitCrc that no
 *       successful qalBitCrcInit filled, when they can tell)
 *     bitLen negative                              -> crcErrSize
 *     bitOffset negative                           -> crcErrBitOffset
 *     the last bit (bitOffset + bitLen, + L for attach and check) beyond
 *       the largest int64_t or beyond the end of the address space
 *                                                  -> crcErrSize
 * bitLen 0 is allowed: the CRC is I.
 *
 * Speed: the whole bytes of a block go through qalsCRC_8u and its folding
 * kernels; the generator is lifted to the next degree of 8, 16, 24 or 32
 * (g(D) D^k, which carries the CRC k bits higher), so the four 3GPP
 * generators of degree 16 and 24 run on the library's built-in constants and
 * the others on the record kept in QalBitCrc.  Bits before the first byte
 * boundary and after the last, and blocks of a few bytes, take a table of 256
 * words kept in QalBitCrc.  The functions keep no state and may be called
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
#define QAL_GCRC24A 0x1864CFBu   /* D^24 + D^23 + D^18 + D^17 + D^14 + D^11 + D^10
                                    + D^7 + D^6 + D^5 + D^4 + D^3 + D + 1 */
#define QAL_GCRC24B 0x1800063u   /* D^24 + D^23 + D^6 + D^5 + D + 1 */
#define QAL_GCRC24C 0x1B2B117u   /* D^24 + D^23 + D^21 + D^20 + D^17 + D^15 + D^13
                                    + D^12 + D^8 + D^4 + D^2 + D + 1 */
#define QAL_GCRC8   0x19Bu       /* TS 36.212 5.1.1: D^8 + D^7 + D^4 + D^3 + D + 1 */

/* qalBitCrcCheck's answer when the parity bits do not match: positive, so
 * that `status < 0` still means a bad argument. */
#define QAL_CRC_MISMATCH 1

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
    uint32_t   xpow[63];   /* x^(2^i) mod g, i = 0..62: for qalBitCrcCombine */
    uint32_t   reserved2;  /* zero */
    uint32_t   table[256]; /* t * x^W mod G for every t below 2^8 */
} QalBitCrc;

#ifdef __cplusplus
extern "C" {
#endif

/* qalPolyDegree: the degree of a polynomial held as bits (bit k the
 * coefficient of x^k), the index of its highest set bit; -1 for 0.  The one
 * helper of this kind for every face of the library. */
static inline int qalPolyDegree(uint64_t poly) {
    int d = -1;
    for (; poly != 0; poly >>= 1) ++d;
    return d;
}

/* ---- Internals of the functions below (not for callers) ---------------- */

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

/* Whole bytes per qalsCRC_8u call: a multiple of 128 that fits its int32_t
 * length; the CRC of one call is the initial value of the next.  Defined
 * before this header, any value from 1 to 2^31 - 1 gives the same CRCs (the
 * tests set a small one to reach the chaining with blocks of kilobytes). */
#ifndef QAL_BITS_CHUNK
#define QAL_BITS_CHUNK ((int64_t)1 << 30)
#endif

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

/* The register R (the lifted CRC, below 2^W) after n more bits v (below 2^n,
 * the first of them its top bit), 0 <= n <= 8:
 *     R' = (R x^n + v x^W) mod G.
 * The sum is below 2^(W+n); its part above x^W is reduced by the table. */
static inline uint32_t qal_bits_absorb(const QalBitCrc* c, uint32_t r, uint32_t v, uint32_t n) {
    const uint64_t t = ((uint64_t)r << n) ^ ((uint64_t)v << c->width);
    const uint64_t low = t & (((uint64_t)1 << c->width) - 1);
    return (uint32_t)low ^ c->table[t >> c->width];
}

/* The generic CRC of n >= 0 bytes at p from *r, into *r: qalsCRC_8u over
 * chunks whose lengths fit its int32_t, the CRC of each chunk the initial
 * value of the next.  Returns the first refusal of qalsCRC_8u (a polynomial
 * of another degree, a record of another polynomial), after which *r is
 * left as it was; otherwise crcOk.  Also the chaining of qaleh4.hpp and of
 * the Python module. */
static inline CrcStatus qal_bits_chain(const uint8_t* p, int64_t n, int64_t poly, const CRCOptPoly* rec,
                                       uint32_t* r) {
    uint32_t crc = *r;
    while (n > 0) {
        const int64_t chunk = n < QAL_BITS_CHUNK ? n : QAL_BITS_CHUNK;
        const CrcStatus s = qalsCRC_8u(p, (int32_t)chunk, poly, rec, crc, &crc);
        if (s < 0) return s;
        p += chunk;
        n -= chunk;
    }
    *r = crc;
    return crcOk;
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
    (void)qal_bits_chain(p, n, c->lifted, &c->rec, &r);
    return r;
}

/* The CRC (L bits) of the checked block. */
static inline uint32_t qal_bits_crc(const QalBitCrc* c, const uint8_t* buf, int64_t bitOffset, int64_t bitLen,
                                    uint32_t init) {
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
    /* Bytes 0..bytes-1 from buf must lie within the address space. */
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
     * 1056-byte transport block that was some 4 % of the call (bench:
     * face/gCRC24A 8448 bits at offset 0). */
    if (c->lift == 0 && ((bitOffset | bitLen) & 7) == 0 && bitLen >= 8 * QAL_BITS_TABLE_BYTES &&
        bitLen / 8 <= QAL_BITS_CHUNK)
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
 * when they are not, a negative status for a bad argument.  The parity bits
 * are compared with the CRC as they stand, so every generator, with a
 * constant term or without, gives the exact answer.  Only reads. */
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
 * low L bits of crcA and crcB count.  A negative bitLenB counts as 0; a null
 * c gives 0. */
static inline uint32_t qalBitCrcCombine(const QalBitCrc* c, uint32_t crcA, uint32_t crcB, int64_t bitLenB) {
    uint32_t maskL, i;
    uint64_t n;
    if (c == NULL || c->degree < 1 || c->degree > 32) return 0;
    maskL = (uint32_t)(((uint64_t)1 << c->degree) - 1);
    crcA &= maskL;
    n = bitLenB < 0 ? 0 : (uint64_t)bitLenB;
    for (i = 0; n != 0; ++i, n >>= 1) {
        if (n & 1u) crcA = qal_bits_mulmod(crcA, c->xpow[i], (uint64_t)c->poly, c->degree);
    }
    return crcA ^ (crcB & maskL);
}

/* qalStatusText: a fixed English text for every status of qaleh4.h and of
 * this header, and "unknown status" for any other value.  Never null; the
 * text is a string constant. */
static inline const char* qalStatusText(CrcStatus s) {
    switch (s) {
        case crcOk: return "crcOk: success";
        case QAL_CRC_MISMATCH: return "QAL_CRC_MISMATCH: the parity bits do not match the CRC";
        case crcWarnNoOptPoly: return "crcWarnNoOptPoly: success, computed bit by bit without a record";
        case crcErrBadArg: return "crcErrBadArg: the record is for another polynomial";
        case crcErrSize: return "crcErrSize: a length out of range";
        case crcErrNullPtr: return "crcErrNullPtr: a required pointer is null";
        case crcErrBitOffset: return "crcErrBitOffset: a bit offset is negative";
        case crcErrPolyDegree: return "crcErrPolyDegree: the polynomial's degree is not allowed here";
        default: return "unknown status";
    }
}

#undef QAL_BITS_TABLE_BYTES

#ifdef __cplusplus
}
#endif

#endif /* QALEH4_BITS_H */

/* SPDX-License-Identifier: MIT */
/*
 * qaleh4 - fast CRCs for the AVX2 generation of x86-64.
 *
 * Plain C interface.  Every CRC function checks its arguments in a fixed
 * order (pointers, then lengths, then everything else), returns at the first
 * failing check without reading or writing anything, and otherwise computes
 * the CRC, writes its outputs once and returns a status.  Nothing is
 * allocated, no state is kept, and every function may be called from any
 * number of threads at once.
 *
 * CRC convention of every function: the register starts at zero (standard
 * members) or at the low d bits of the caller's initial value (generic CRC);
 * bytes are fed most significant bit first; nothing is reflected and no final
 * value is xored.  A CRC of width d is stored as one 32-bit word whose bits
 * d..31 are zero.
 *
 * Status: every function but qaleGetLibVersion returns a CrcStatus: crcOk,
 * or the warning crcWarnNoOptPoly, when the outputs were written; a negative
 * crcErr... value when a check failed and nothing was written: a call of
 * this header failed when `status < 0`.
 *
 * A CRC check is passed only by crcOk: test it with `== crcOk`, never with
 * `status < 0`.  qalBitCrcCheck (qaleh4_bits.h) answers a parity mismatch
 * with the positive QAL_CRC_MISMATCH, which `status < 0` takes for a good
 * frame.
 *
 * Processor: the library is built for x86-64 with AVX2, BMI2, LZCNT and
 * PCLMULQDQ (Intel Core from Haswell, AMD from Excavator and Zen) and uses
 * them without checking for them.  On an older processor a call may die of
 * an illegal instruction or, worse, return a wrong status or CRC (LZCNT
 * runs as BSR there): a program that may meet one checks the processor
 * itself first, as qalcrc and the Python module do.  The bitwise paths
 * beside the folding ones serve short messages and the core library's gate
 * (qalcore, asked by the standard CRCs whether carry-less multiplication may
 * be used); they are no fallback for such processors.
 *
 * Linking: `pkg-config --cflags --libs qaleh4`, or with CMake
 * `find_package(qaleh4 CONFIG)` and the target qaleh4::qaleh4.  The library
 * loads its core library from its own folder; a program links only qaleh4.
 */
#ifndef QALEH4_H
#define QALEH4_H

#include <stddef.h>
#include <stdint.h>

/* QALEH4_STATIC: the static library (the CMake target and pkg-config define
 * it for a static build); its functions are neither imported nor exported. */
#if defined(QALEH4_STATIC)
#  define QAL_API
#elif defined(_WIN32)
#  if defined(QALEH4_BUILDING)
#    define QAL_API __declspec(dllexport)
#  else
#    define QAL_API __declspec(dllimport)
#  endif
#else
#  define QAL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status ------------------------------------------------------------ */

/* Zero is success, negative values are errors, the one positive value is a
 * warning that still delivers the result. */
typedef int32_t CrcStatus;

enum CrcStatusCode {
    crcOk            = 0,    /* success; outputs written */
    crcWarnNoOptPoly = 53,   /* qalsCRC_8u: no record given, the CRC came from
                                the bitwise kernel and is written */
    crcErrBadArg     = -5,   /* qalsCRC_8u: the record is for another polynomial */
    crcErrSize       = -6,   /* a byte or bit count below 1 */
    crcErrNullPtr    = -8,   /* a required pointer is null */
    crcErrBitOffset  = -32,  /* a bit offset is negative */
    crcErrPolyDegree = -228  /* degree of the polynomial not 8, 16, 24 or 32 */
};

/* qalBitCrcCheck's answer (qaleh4_bits.h) when the parity bits do not match
 * the CRC: positive, so that `status < 0` still means a bad argument, and so
 * a check is passed only by crcOk, never by `status >= 0`. */
#define QAL_CRC_MISMATCH 1

/* ---- Records ----------------------------------------------------------- */

/* Returned by qaleGetLibVersion: constant data of the library, never to be
 * modified or freed, valid while the library is loaded. */
typedef struct VersionRecord {
    int32_t     major;       /* 2022 */
    int32_t     minor;       /* 1 */
    int32_t     patch;       /* 0 */
    uint32_t    revision;    /* build revision, printed in hex in `version` */
    char        target[4];   /* processor-target code, NUL padded: "h4" */
    const char* name;        /* "qalE AVX2 (h4)" */
    const char* version;     /* "2022.1.0 (r0xc8d62893)" */
    const char* buildDate;   /* "Mmm D YYYY", single blanks */
} VersionRecord;

/* Folding constants for one polynomial of degree d = 8, 16, 24 or 32, filled
 * by qalsGenCRCOptPoly_8u and read by qalsCRC_8u.  With P' = poly * x^(32-d):
 *   mu      = floor(x^64 / P')            (33 bits, bit 32 set)
 *   fold[i] = x^E[i] mod P'               E = 64, 96, 160, 224, ..., 1056,
 *                                         2016, 2080 (see qalsGenCRCOptPoly_8u)
 * The last four bytes are never written nor read by the library. */
typedef struct CRCOptPoly {
    int64_t  poly;
    uint64_t mu;
    uint32_t fold[19];
    uint8_t  reserved[4];
} CRCOptPoly;

/* The layout is part of the interface: check it wherever the compiler can
 * (QAL_LAYOUT_ASSERT stays defined for qalcrc.h's records). */
#if defined(__cplusplus)
#  define QAL_LAYOUT_ASSERT(c, m) static_assert(c, m)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define QAL_LAYOUT_ASSERT(c, m) _Static_assert(c, m)
#endif
#ifdef QAL_LAYOUT_ASSERT
QAL_LAYOUT_ASSERT(sizeof(CRCOptPoly) == 96, "CRCOptPoly is 96 bytes");
QAL_LAYOUT_ASSERT(offsetof(CRCOptPoly, mu) == 8, "CRCOptPoly.mu at 8");
QAL_LAYOUT_ASSERT(offsetof(CRCOptPoly, fold) == 16, "CRCOptPoly.fold at 16");
QAL_LAYOUT_ASSERT(offsetof(CRCOptPoly, reserved) == 92, "CRCOptPoly reserved bytes at 92");
QAL_LAYOUT_ASSERT(offsetof(VersionRecord, target) == 16, "VersionRecord.target at 16");
QAL_LAYOUT_ASSERT(offsetof(VersionRecord, name) == 24, "VersionRecord.name at 24");
QAL_LAYOUT_ASSERT(sizeof(VersionRecord) == 48, "VersionRecord is 48 bytes");
#endif

/* ---- Version ----------------------------------------------------------- */

/* qaleGetLibVersion: the version and build of the loaded library.
 *
 * Takes no arguments, makes no checks and cannot fail: returns a pointer to
 * the library's one constant VersionRecord, never null, the same pointer on
 * every call.  May be called at any time and from any thread, before or
 * without any other call.  The record and its strings belong to the library:
 * do not modify or free them, nor use them after unloading the library.
 *
 *   const VersionRecord* v = qaleGetLibVersion();
 *   printf("%s %s\n", v->name, v->version);
 *                                  (prints "qalE AVX2 (h4) 2022.1.0 (r0xc8d62893)") */
QAL_API const VersionRecord* qaleGetLibVersion(void);

/* ---- Standard CRCs over bytes ------------------------------------------ */

/* The polynomials of the four members below, leading term included: the
 * one place that names them, for the library's other faces and for a caller
 * that computes these CRCs another way (qalsCRC_8u has them built in). */
#define QAL_POLY_CRC16  0x11023u
#define QAL_POLY_CRC24A 0x1864CFBu
#define QAL_POLY_CRC24B 0x1800063u
#define QAL_POLY_CRC24C 0x1B2B117u

/* qalsCRC16_8u, qalsCRC24a_8u, qalsCRC24b_8u, qalsCRC24c_8u: a standard CRC
 * of width w over len bytes.
 *
 *   function        polynomial                    w   CRC of "123456789"
 *   qalsCRC16_8u    0x11023 (x^16+x^12+x^5+x+1)  16   0x9867
 *   qalsCRC24a_8u   0x1864CFB (3GPP gCRC24A)      24   0xCDE703
 *   qalsCRC24b_8u   0x1800063 (3GPP gCRC24B)      24   0x23EF52
 *   qalsCRC24c_8u   0x1B2B117 (3GPP gCRC24C)      24   0xF48279
 *
 * CRC16 is NOT the 0x11021 of CRC-16/XMODEM or 3GPP's gCRC16; for that one
 * call qalsCRC_8u, which has it built in.
 *
 * Arguments:
 *   src  the input bytes; only read; any alignment.
 *   len  the number of bytes, at least 1 (signed: 0 and negative counts are
 *        refused).
 *   crc  receives the CRC in bits 0..w-1, bits w..31 zero.  For the 24-bit
 *        members bit 23 is the first parity bit (p0 of 3GPP TS 38.212): the
 *        CRC appended to the message most significant byte first gives a
 *        block whose CRC is 0.
 *
 * Returns, at the first check that fails, in this order:
 *   src  null            -> crcErrNullPtr
 *   crc  null            -> crcErrNullPtr
 *   len  below 1         -> crcErrSize
 *   otherwise            -> *crc = CRC (bits w..31 zero), crcOk
 *
 * Only src[0..len-1] is read; *crc is written once, and only on crcOk.  From
 * 17 bytes on, the CRC is folded with carry-less multiplication if the core
 * library allows it, and otherwise computed bit by bit: the result is the
 * same. */
QAL_API CrcStatus qalsCRC16_8u(const uint8_t* src, int32_t len, uint32_t* crc);
QAL_API CrcStatus qalsCRC24a_8u(const uint8_t* src, int32_t len, uint32_t* crc);
QAL_API CrcStatus qalsCRC24b_8u(const uint8_t* src, int32_t len, uint32_t* crc);
QAL_API CrcStatus qalsCRC24c_8u(const uint8_t* src, int32_t len, uint32_t* crc);

/* ---- Standard CRCs over bit strings ------------------------------------ */

/* qalsCRC16_1u, qalsCRC24a_1u, qalsCRC24b_1u, qalsCRC24c_1u: the same four
 * CRCs over a bit string, written as a bit field into dst.  A bit position p
 * means bit p % 8 (bit 0 = least significant) of byte p / 8.
 *
 * Arguments:
 *   src           the source bytes; only read, never written; any alignment.
 *   srcBitOffset  how many low bits of src[0] are not data (0..7).
 *   dst           the first byte of the destination field; any alignment.
 *   dstBitOffset  the bit of dst[0] that receives bit 0 of the CRC (0..7;
 *                 8 places the field exactly as well).
 *   bitLen        the number of source bits counted from bit 0 of src[0],
 *                 the srcBitOffset bits included; at least 1.
 *
 * Returns, at the first check that fails, in this order:
 *   src  null                              -> crcErrNullPtr
 *   dst  null                              -> crcErrNullPtr
 *   bitLen below 1                         -> crcErrSize
 *   srcBitOffset or dstBitOffset negative  -> crcErrBitOffset
 *   otherwise                              -> field written, crcOk
 * On a failed check nothing is read or written.
 *
 * Message: the n = ceil(bitLen / 8) bytes src[0..n-1], with the
 * srcBitOffset lowest bits of src[0] cleared and, when r = bitLen % 8 is not
 * 0, the bits r..7 of src[n-1] cleared; so the data are the bit positions
 * srcBitOffset..bitLen-1 (bitLen counts from bit 0 of src[0]).  The CRC runs
 * over all 8n bits of that message, cleared bits as zeros, each byte from
 * bit 7 down to bit 0; with srcBitOffset 0 and bitLen a multiple of 8 it is
 * the CRC of the byte functions above.  Only src[0..n-1] is read, and the
 * source is never written.
 *
 * Field, with k = 2 (CRC16) or 3 (CRC24a/b/c): bit j of the CRC goes to bit
 * position dstBitOffset + j of dst.
 *   dstBitOffset 0:    dst[0..k-1] are replaced by the CRC, least
 *                      significant byte first; dst[k] is not touched.
 *   dstBitOffset 1..8: dst[1..k-1] are replaced; the CRC bits that fall into
 *                      dst[0] and dst[k] are ORed into them, so the bits of
 *                      dst[0] below the offset and of dst[k] above the field
 *                      keep their values, and field bits there must be 0
 *                      beforehand to come out right.
 * The whole source is read and the CRC computed before dst is touched; each
 * destination byte is written once.  Calls whose fields share a byte must not
 * run at the same time.
 *
 * Offsets of 8 or more: the pointers are not advanced; the mask and the
 * placement use 32-bit shifts whose count is the offset modulo 32.  A
 * srcBitOffset of 8..31 clears all of src[0], 32..39 act as 0..7, and so on.
 * A dstBitOffset of 9..31 keeps the layout above (dst[0] and dst[k] ORed,
 * the middle replaced) and loses the CRC bits that would land beyond dst[k];
 * 32 and more wrap the same way (32 places the CRC as 0 does, but with dst[0]
 * and dst[k] ORed).  Use offsets 0..7.
 *
 * Example, the nine bytes "123456789" into a cleared uint8_t field[4]:
 *   qalsCRC24c_1u(src, 0, field, 0, 72);  field = 79 82 F4     (0xF48279)
 *   qalsCRC24c_1u(src, 3, field, 5, 69);  field = 00 D9 F5 01  (0x0FAEC8) */
QAL_API CrcStatus qalsCRC16_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
                               int32_t bitLen);
QAL_API CrcStatus qalsCRC24a_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
                                int32_t bitLen);
QAL_API CrcStatus qalsCRC24b_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
                                int32_t bitLen);
QAL_API CrcStatus qalsCRC24c_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
                                int32_t bitLen);

/* ---- Generic CRC ------------------------------------------------------- */

/* qalsGenCRCOptPoly_8u: fills *optPoly for the polynomial poly (leading term
 * included; only its bit pattern counts), whose degree d must be 8, 16, 24 or
 * 32.  Build a record once per polynomial and pass it to every qalsCRC_8u
 * call with it.
 *
 * Arguments:
 *   poly     the polynomial, leading term included (0x11021 is
 *            x^16+x^12+x^5+1); its degree d is the index of its highest set
 *            bit; its constant term may be 0.
 *   optPoly  the caller's record, in any storage; written.
 *
 * Returns, at the first check that fails, in this order:
 *   optPoly null                     -> crcErrNullPtr
 *   degree not 8, 16, 24 or 32       -> crcErrPolyDegree (0 and values with
 *                                       bit 63 set included)
 *   otherwise                        -> poly, mu, fold written, crcOk
 *
 * Writes bytes 0..91 of the record; the 4 reserved bytes and, on a failed
 * check, the whole record keep their contents.  The record holds no pointer
 * and keeps no tie to the library: it may be copied, and any number of
 * threads may read it at once.  Plain integer code, the same on every
 * processor. */
QAL_API CrcStatus qalsGenCRCOptPoly_8u(int64_t poly, CRCOptPoly* optPoly);

/* qalsCRC_8u: the CRC of len bytes at src for the polynomial poly of degree
 * d = 8, 16, 24 or 32 (leading term included): the register starts at init
 * mod 2^d, bytes go in most significant bit first, no reflection, no final
 * xor.  In the usual parameter model: width d, poly without its leading term,
 * init, refin false, refout false, xorout 0.
 *
 * Arguments:
 *   src      the input bytes; only read; any alignment.
 *   len      the number of bytes, at least 1 (signed).
 *   poly     the polynomial with its leading term; only its bit pattern
 *            counts (a value with bit 63 set has degree 63 and is refused).
 *   optPoly  a record made by qalsGenCRCOptPoly_8u for poly, or NULL.
 *   init     the initial register value; only its low d bits are used.
 *   crc      receives the CRC in bits 0..d-1, bits d..31 zero.
 *
 * Returns, at the first check that fails, in this order:
 *   src null                         -> crcErrNullPtr
 *   crc null                         -> crcErrNullPtr
 *   len below 1                      -> crcErrSize
 *   poly built in                    -> *crc = CRC, crcOk; optPoly not read
 *                                       (0x11021, 0x11023, 0x18BB7, 0x1864CFB,
 *                                       0x1800063, 0x1B2B117, 0x104C11DB7)
 *   degree not 8, 16, 24 or 32       -> crcErrPolyDegree
 *   optPoly null                     -> *crc = CRC, crcWarnNoOptPoly (computed
 *                                       bit by bit: correct, but slow)
 *   optPoly->poly != poly            -> crcErrBadArg
 *   otherwise                        -> *crc = CRC from the record, crcOk
 *
 * Only poly of the caller's record is checked; mu and fold are used as they
 * stand, so pass only records made by qalsGenCRCOptPoly_8u.  Only
 * src[0..len-1] and the record are read; *crc is written once, and only on
 * crcOk or crcWarnNoOptPoly.  Any number of calls may share one record and
 * one input at once.
 *
 * CRCs of "123456789": 0x11021 from init 0 gives 0x31C3 (CRC-16/XMODEM),
 * from init 0xFFFF 0x29B1 (CRC-16/IBM-3740); 0x18BB7 gives 0xD0DB
 * (CRC-16/T10-DIF); 0x104C11DB7 from init 0xFFFFFFFF gives 0x0376E6E7
 * (CRC-32/MPEG-2); 0x107 gives 0xF4 (CRC-8/SMBUS).
 *
 * Example, CRC-16/UMTS (0x18005, init 0):
 *   CRCOptPoly rec;
 *   qalsGenCRCOptPoly_8u(0x18005, &rec);
 *   qalsCRC_8u(src, len, 0x18005, &rec, 0, &crc); */
QAL_API CrcStatus qalsCRC_8u(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* optPoly,
                             uint32_t init, uint32_t* crc);

/* ---- Header-only helpers ----------------------------------------------- */

/* The functions below are static inline: they call only the exports above
 * and add nothing to what the libraries export. */

/* qalPolyDegree: the degree of a polynomial held as bits (bit k the
 * coefficient of x^k), the index of its highest set bit; -1 for 0.  The one
 * helper of this kind for every face of the library. */
static inline int qalPolyDegree(uint64_t poly) {
    int d = -1;
    for (; poly != 0; poly >>= 1) ++d;
    return d;
}

/* qalStatusText: a fixed English text for every status of this header and
 * of qaleh4_bits.h, and "unknown status" for any other value.  Never null;
 * the text is a string constant. */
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

/* qalCrcChain: the CRC of len bytes at src for the polynomial poly from
 * init, as qalsCRC_8u defines it, for any number of bytes: len is a size_t,
 * 0 included.  The bytes go through qalsCRC_8u in calls of at most 2^30
 * bytes, the CRC of each call the initial value of the next, which continues
 * the register exactly where the call before left it: the CRC of the whole.
 * A standard member's byte function may serve the first call:
 *
 *   member  NULL, or the byte function of the member whose polynomial poly
 *           is (qalsCRC16_8u with QAL_POLY_CRC16, qalsCRC24a_8u with
 *           QAL_POLY_CRC24A, ...).  It computes the first call's bytes when
 *           init is 0, where the members' register starts; the CRC is the
 *           same, through the member's own paths and its gate.  With another
 *           init it is not called.
 *
 * Returns, at the first check that fails, in this order:
 *   crc null, or src null with len above 0  -> crcErrNullPtr
 *   poly or optPoly refused by qalsCRC_8u     -> its status (crcErrPolyDegree,
 *                                                crcErrBadArg), for len 0 too
 *   optPoly null, poly not built in          -> *crc = CRC, crcWarnNoOptPoly
 *   otherwise                                -> *crc = CRC, crcOk
 *
 * len 0 gives init mod 2^d, the CRC of the empty message (src may then be
 * null), after the same refusals as over bytes.  *crc is written once, and
 * only on crcOk or crcWarnNoOptPoly. */
static inline CrcStatus qalCrcChain(const uint8_t* src, size_t len, int64_t poly, const CRCOptPoly* optPoly,
                                    uint32_t init, CrcStatus (*member)(const uint8_t*, int32_t, uint32_t*),
                                    uint32_t* crc) {
    /* A multiple of 128 (the folding passes' blocks) that fits int32_t. */
    const size_t chunk = (size_t)1 << 30;
    CrcStatus status = crcOk, s;
    uint32_t r = init;
    if (crc == NULL || (src == NULL && len > 0)) return crcErrNullPtr;
    if (len == 0) {
        /* qalsCRC_8u is asked about the polynomial and the record over one
         * byte whose CRC is not used; once accepted, the degree d is 8, 16,
         * 24 or 32. */
        const uint8_t zero = 0;
        s = qalsCRC_8u(&zero, 1, poly, optPoly, init, &r);
        if (s < 0) return s;
        *crc = (uint32_t)(init & (((uint64_t)1 << qalPolyDegree((uint64_t)poly)) - 1));
        return s;
    }
    if (member != NULL && init == 0) {
        const size_t n = len < chunk ? len : chunk;
        s = member(src, (int32_t)n, &r);
        if (s < 0) return s;
        src += n;
        len -= n;
    }
    while (len > 0) {
        const size_t n = len < chunk ? len : chunk;
        s = qalsCRC_8u(src, (int32_t)n, poly, optPoly, r, &r);
        if (s < 0) return s;
        if (s != crcOk) status = s;
        src += n;
        len -= n;
    }
    *crc = r;
    return status;
}

#ifdef __cplusplus
}
#endif

#endif /* QALEH4_H */

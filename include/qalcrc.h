/* SPDX-License-Identifier: MIT */
/*
 * qalcrc - every CRC of the parametrised model: width 1 to 64, input and
 * output reflected or not, any initial value and final xor; and the
 * catalogue of the published CRCs by name.
 *
 * Plain C interface, beside the qaleh4 library and independent of it: it
 * shares qaleh4.h's status type and values, nothing else.  Nothing is
 * allocated, no state is kept inside the library, and every function may be
 * called from any number of threads at once; a QalCrc may be shared by any
 * number of calls at once.
 *
 * The model.  A CRC of width w is the remainder of a division by the
 * generator G = x^w + poly (poly as the catalogue writes it, without its
 * x^w term), computed in a w-bit register:
 *   - the register starts at init;
 *   - each byte of the message enters least significant bit first when
 *     refin is 1, most significant bit first when it is 0;
 *   - at the end the register is bit-reflected (its w bits reversed) when
 *     refout is 1, and xorout is xored onto it.
 * `check` is the CRC of the nine ASCII bytes "123456789"; `residue` the
 * register after an error-free codeword, reflected as refout says, before
 * xorout (the catalogue's convention), for models whose codeword appends
 * the CRC in the order the bits went in.
 *
 * Processor: x86-64 with AVX2, BMI2, LZCNT and PCLMULQDQ, used without a
 * check, like qaleh4.  The register width of the folding passes is chosen
 * by the library's own CPUID check, made once.
 *
 * Linking: `pkg-config --cflags --libs qalcrc`, or with CMake
 * `find_package(qaleh4 CONFIG)` and the target qaleh4::qalcrc.  The library
 * needs no other library of the project.
 *
 *   QalCrc c;
 *   uint64_t crc;
 *   qalCrcInitNamed(&c, "CRC-32C");
 *   qalCrcCompute(&c, "123456789", 9, &crc);    (crc = 0xE3069283)
 */
#ifndef QALCRC_H
#define QALCRC_H

#include <stddef.h>
#include <stdint.h>

#include "qaleh4.h" /* CrcStatus and its values */

/* QALCRC_STATIC: the static library (the CMake target and pkg-config define
 * it for a static build); its functions are neither imported nor exported. */
#if defined(QALCRC_STATIC)
#  define QALCRC_API
#elif defined(_WIN32)
#  if defined(QALCRC_BUILDING)
#    define QALCRC_API __declspec(dllexport)
#  else
#    define QALCRC_API __declspec(dllimport)
#  endif
#else
#  define QALCRC_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The parameters of one model, as the catalogue lists them.  A caller's own
 * model needs width, refin, refout, poly, init and xorout; qalCrcInit reads
 * nothing else. */
typedef struct QalCrcParams {
    uint32_t    width;    /* 1 to 64 */
    uint32_t    refin;    /* 1: each byte fed least significant bit first */
    uint32_t    refout;   /* 1: the register reflected before the final xor */
    uint64_t    poly;     /* the generator without its x^width term, as the catalogue writes it */
    uint64_t    init;
    uint64_t    xorout;
    uint64_t    check;    /* the CRC of the nine bytes "123456789" */
    uint64_t    residue;
    const char* name;     /* the catalogue's name; may be NULL for a caller's model */
} QalCrcParams;

/* One model, ready to run: its parameters and the constants of the folding
 * engine, filled by qalCrcInit or qalCrcInitNamed.  Caller-owned storage of
 * 1 KiB, in any place (stack, static, heap); it holds no pointer, neither
 * into the caller's data nor into the library, and may be copied with
 * memcpy or assignment.  Its contents are the library's: read or change
 * them only through these functions. */
typedef struct QalCrc {
    uint64_t opaque_[128];
} QalCrc;

/* qalCrcInit: fills *c for the model *p (only width, refin, refout, poly,
 * init and xorout are read; check, residue and name are not).
 *
 * Returns, at the first check that fails, in this order:
 *   c or p null                                  -> crcErrNullPtr
 *   width 0 or above 64                          -> crcErrPolyDegree
 *   refin or refout other than 0 or 1            -> crcErrBadArg
 *   poly 0, or poly, init or xorout with a bit
 *   at or above bit `width`                      -> crcErrBadArg
 *   otherwise                                    -> *c filled, crcOk
 * On a failed check *c is not written. */
QALCRC_API CrcStatus qalCrcInit(QalCrc* c, const QalCrcParams* p);

/* qalCrcInitNamed: fills *c for the catalogue's model of that name or alias
 * ("CRC-32/ISCSI", "CRC-32C", "crc-32c"): ASCII letters compare without
 * regard to case, every other character exactly.
 *
 * Returns, at the first check that fails, in this order:
 *   c or name null               -> crcErrNullPtr
 *   no model of that name        -> crcErrBadArg
 *   otherwise                    -> *c filled, crcOk
 * On a failed check *c is not written. */
QALCRC_API CrcStatus qalCrcInitNamed(QalCrc* c, const char* name);

/* qalCrcCatalogue: the catalogue, an array of *count models (when count is
 * not null), in the order of width and then name; each entry's name is its
 * published name (its aliases are known to qalCrcInitNamed).  Constant data
 * of the library, never null, the same on every call: do not modify it. */
QALCRC_API const QalCrcParams* qalCrcCatalogue(int32_t* count);

/* qalCrcCompute: the CRC of len bytes at data, into *crc (bits width..63
 * zero).  An empty message (len 0; data may then be NULL) gives the CRC of
 * nothing: init, reflected as refout says, xored with xorout.
 *
 * Returns, at the first check that fails, in this order:
 *   c null                        -> crcErrNullPtr
 *   data null and len above 0     -> crcErrNullPtr
 *   crc null                      -> crcErrNullPtr
 *   otherwise                     -> *crc = CRC, crcOk
 * Only data[0..len-1] and *c are read; *crc is written once, on crcOk. */
QALCRC_API CrcStatus qalCrcCompute(const QalCrc* c, const void* data, size_t len, uint64_t* crc);

/* A message in pieces: Start, then Update over each piece in order, then
 * Finish, gives for any split what qalCrcCompute gives for the whole.
 *
 * The state between the calls is the register as the engine holds it:
 * for refin 0 the register itself (its low width bits), for refin 1 the
 * register bit-reflected, so that a reflected CRC needs no reflection per
 * update.  qalCrcStart gives init in that orientation; qalCrcFinish turns
 * the state into the output orientation (refout) and applies xorout.  Bits
 * width..63 of a state are zero and must stay zero.
 *
 * qalCrcStart, qalCrcFinish: no checks beyond c null, which gives 0.
 *
 * qalCrcUpdate returns, at the first check that fails, in this order:
 *   c null                        -> crcErrNullPtr
 *   state null                    -> crcErrNullPtr
 *   data null and len above 0     -> crcErrNullPtr
 *   otherwise                     -> *state advanced over the len bytes
 *                                    (len 0: unchanged), crcOk
 * *state is read, then written once, on crcOk. */
QALCRC_API uint64_t qalCrcStart(const QalCrc* c);
QALCRC_API CrcStatus qalCrcUpdate(const QalCrc* c, uint64_t* state, const void* data, size_t len);
QALCRC_API uint64_t qalCrcFinish(const QalCrc* c, uint64_t state);

/* qalCrcCombine: from crcA, the finished CRC of a message A, and crcB, the
 * finished CRC of a message B of lenB bytes, the finished CRC of A followed
 * by B, without the messages.  Exact for every lenB from 0 (B empty, crcB
 * the CRC of nothing: the result is crcA) to 2^64 - 1, in time logarithmic
 * in lenB; the model's init and xorout are taken into account.  Only the
 * low width bits of crcA and crcB are read.  c null gives 0. */
QALCRC_API uint64_t qalCrcCombine(const QalCrc* c, uint64_t crcA, uint64_t crcB, uint64_t lenB);

/* The layout is part of the interface (QAL_LAYOUT_ASSERT: qaleh4.h). */
#ifdef QAL_LAYOUT_ASSERT
QAL_LAYOUT_ASSERT(sizeof(QalCrc) == 1024, "QalCrc is 1 KiB");
QAL_LAYOUT_ASSERT(offsetof(QalCrcParams, poly) == 16, "QalCrcParams.poly at 16");
QAL_LAYOUT_ASSERT(offsetof(QalCrcParams, name) == 56, "QalCrcParams.name at 56");
QAL_LAYOUT_ASSERT(sizeof(QalCrcParams) == 64, "QalCrcParams is 64 bytes");
#endif

#ifdef __cplusplus
}
#endif

#endif /* QALCRC_H */

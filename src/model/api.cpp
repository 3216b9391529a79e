// SPDX-License-Identifier: MIT
// The exported functions of qalcrc: the checks, the catalogue, the register
// between the calls and its conversions, and combine.  Every message byte
// goes through model::update (model/kernel.cpp).
#include "model/algebra.hpp"
#include "model/kernel.hpp"
#include "model/model.hpp"
#include "qalcrc.h"
#include "qalcrc_models.hpp"

namespace {

using namespace qal::model;

// The parameter checks of qalCrcInit past the pointers, in its order.
CrcStatus check_params(const QalCrcParams& p) {
    if (p.width < 1 || p.width > 64) return crcErrPolyDegree;
    if (p.refin > 1 || p.refout > 1) return crcErrBadArg;
    const uint64_t outside = ~width_mask(p.width);
    if (p.poly == 0 || ((p.poly | p.init | p.xorout) & outside) != 0) return crcErrBadArg;
    return crcOk;
}

void fill(QalCrc* c, const QalCrcParams& p) {
    Model& m = place(c);
    m.width = p.width;
    m.refin = p.refin;
    m.refout = p.refout;
    m.flip = p.refin != p.refout;
    m.poly = p.poly;
    m.init = p.init;
    m.xorout = p.xorout;
    m.start = p.refin ? reflect(p.init, p.width) : p.init;
    fill_engine(m);
}

}  // namespace

extern "C" {

QALCRC_API CrcStatus qalCrcInit(QalCrc* c, const QalCrcParams* p) {
    if (c == nullptr || p == nullptr) return crcErrNullPtr;
    if (const CrcStatus s = check_params(*p); s != crcOk) return s;
    fill(c, *p);
    return crcOk;
}

QALCRC_API CrcStatus qalCrcInitNamed(QalCrc* c, const char* name) {
    if (c == nullptr || name == nullptr) return crcErrNullPtr;
    const int i = qal::catalogue::find_model(name);
    if (i < 0) return crcErrBadArg;
    fill(c, qal::catalogue::kModels[i]);
    return crcOk;
}

QALCRC_API const QalCrcParams* qalCrcCatalogue(int32_t* count) {
    if (count != nullptr) *count = int32_t(qal::catalogue::kModelCount);
    return qal::catalogue::kModels;
}

QALCRC_API CrcStatus qalCrcCompute(const QalCrc* c, const void* data, size_t len, uint64_t* crc) {
    // Three tests and branches where the one condition would take flags
    // set and combined: a call of a few bytes pays for every instruction.
    if (c == nullptr || crc == nullptr) [[unlikely]] return crcErrNullPtr;
    if (data == nullptr) [[unlikely]] {
        if (len != 0) return crcErrNullPtr;
    }
    return compute(of(c), static_cast<const uint8_t*>(data), len, crc);
}

QALCRC_API uint64_t qalCrcStart(const QalCrc* c) { return c == nullptr ? 0 : of(c).start; }

QALCRC_API CrcStatus qalCrcUpdate(const QalCrc* c, uint64_t* state, const void* data, size_t len) {
    if (c == nullptr || state == nullptr || (data == nullptr && len != 0)) return crcErrNullPtr;
    *state = update(of(c), *state, static_cast<const uint8_t*>(data), len);
    return crcOk;
}

QALCRC_API uint64_t qalCrcFinish(const QalCrc* c, uint64_t state) { return c == nullptr ? 0 : finish(of(c), state); }

// Combine.  Take the register R in the generator's order (not reflected).
// Over a message B of n bytes it goes from S to
//   R(S, B) = S * x^(8n) + B * x^w  mod G,
// linear in S; B's own term does not depend on where the register started.
// So, with I the initial register and A's final register R_A:
//   R(R_A, B) = R(I, B) + (R_A + I) * x^(8n)  mod G.
// A finished CRC is crc = g(R) + X, with X = xorout and g the reflection of
// the w bits when refout is 1 (the identity otherwise); g is linear and its
// own inverse, so R = g(crc + X), and
//   crc(AB) = g(R(R_A, B)) + X = crcB + g((g(crcA + X) + I) * x^(8n) mod G).
// With n = 0 (B empty, crcB = g(I) + X) this is crcA.  The bit order of the
// input plays no part: refin changes B, not how the register moves on.
QALCRC_API uint64_t qalCrcCombine(const QalCrc* c, uint64_t crcA, uint64_t crcB, uint64_t lenB) {
    if (c == nullptr) return 0;
    const Model& m = of(c);
    const uint64_t mask = width_mask(m.width);
    const auto g = [&](uint64_t v) { return m.refout ? reflect(v, m.width) : v; };
    const Modulus mod{m.width, m.poly};
    const uint64_t carried = mod.times(g((crcA & mask) ^ m.xorout) ^ m.init, mod.x_to_8n(lenB));
    return (crcB & mask) ^ g(carried);
}

}  // extern "C"

// SPDX-License-Identifier: MIT
//
// Independent model of the parametrised CRCs, for the tests and the fuzz
// target: the definition itself, one bit at a time.  The register always
// stands in the generator's order (never reflected while it runs); the
// message becomes a stream of bits in the order it is sent (each byte from
// bit 0 up when refin is 1, from bit 7 down otherwise), which the register
// takes in one per step; the output is reflected at the end when refout
// says so, and xorout applied.  It shares nothing with the library, whose
// register for a reflected CRC is held reflected and takes whole bytes.
#ifndef QAL_TEST_MODEL_REFERENCE_HPP
#define QAL_TEST_MODEL_REFERENCE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qalcrc.h"

namespace qal::test {

class ModelReference {
public:
    explicit ModelReference(const QalCrcParams& p) : p_(p), reg_(p.init) {}

    // One bit of the stream: the bit leaving the top of the register meets
    // the incoming one, and where they differ the generator is subtracted.
    void bit(unsigned b) {
        const bool top = (reg_ >> (p_.width - 1)) & 1;
        reg_ = (reg_ << 1) & mask();
        if (top != bool(b & 1)) reg_ ^= p_.poly;
    }
    void byte(uint8_t v) {
        for (int i = 0; i < 8; ++i) bit(p_.refin ? (v >> i) : (v >> (7 - i)));
    }
    void bytes(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) byte(p[i]);
    }
    // The register as the output gives it, before xorout.
    uint64_t out_register() const {
        if (!p_.refout) return reg_;
        uint64_t r = 0;
        for (uint32_t i = 0; i < p_.width; ++i) {
            if ((reg_ >> i) & 1) r |= uint64_t(1) << (p_.width - 1 - i);
        }
        return r;
    }
    uint64_t crc() const { return out_register() ^ p_.xorout; }

    // The CRC sent after the message, as bits: least significant first when
    // the output is reflected, most significant first otherwise, so that it
    // arrives in the order in which the register holds it.
    void crc_bits(uint64_t crc) {
        for (uint32_t i = 0; i < p_.width; ++i) bit(p_.refout ? crc >> i : crc >> (p_.width - 1 - i));
    }

    uint64_t mask() const { return p_.width == 64 ? ~uint64_t(0) : (uint64_t(1) << p_.width) - 1; }

private:
    QalCrcParams p_;
    uint64_t reg_;
};

inline uint64_t model_crc(const QalCrcParams& p, const uint8_t* msg, size_t n) {
    ModelReference r(p);
    r.bytes(msg, n);
    return r.crc();
}
inline uint64_t model_crc(const QalCrcParams& p, const std::vector<uint8_t>& msg) {
    return model_crc(p, msg.data(), msg.size());
}

// The residue: the register, reflected as the output is, before xorout,
// after a message and its CRC.  The same for every message.
inline uint64_t model_residue(const QalCrcParams& p, const uint8_t* msg, size_t n) {
    ModelReference r(p);
    r.bytes(msg, n);
    r.crc_bits(r.crc());
    return r.out_register();
}

}  // namespace qal::test

#endif  // QAL_TEST_MODEL_REFERENCE_HPP

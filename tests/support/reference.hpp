// SPDX-License-Identifier: MIT
//
// Independent bit-by-bit CRC reference for the tests.
//
// It runs the textbook shift register one message bit at a time: the bit
// leaving the top of the register is compared with the incoming message bit
// and, when they differ, the polynomial is subtracted.  This is the
// "augmented" form of polynomial division and shares no code or order of
// operations with the library, which xors a whole byte in and then shifts.
#ifndef QAL_TEST_REFERENCE_HPP
#define QAL_TEST_REFERENCE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qal::test {

// (init mod 2^d) * x^(8n) + M(x) * x^d  mod P, for P of degree d.
inline uint32_t reference_crc(const uint8_t* msg, size_t n, uint64_t poly, unsigned d, uint64_t init = 0) {
    const uint64_t mask = (uint64_t(1) << d) - 1;
    uint64_t r = init & mask;
    for (size_t i = 0; i < n; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const uint64_t in = (msg[i] >> bit) & 1u;
            const uint64_t out = (r >> (d - 1)) & 1u;
            r = (r << 1) & mask;
            if (in ^ out) r ^= poly & mask;
        }
    }
    return uint32_t(r);
}

inline uint32_t reference_crc(const std::vector<uint8_t>& msg, uint64_t poly, unsigned d, uint64_t init = 0) {
    return reference_crc(msg.data(), msg.size(), poly, d, init);
}

// The lengths of a sweep: every length from 1 to `every`, then lengths
// around the points where the bulk loops begin to ask for lines ahead (the
// four-lane loop from 1200 bytes, the eight-lane loop from 1280: one such
// pass, then a few), and long inputs with different remainders.
inline constexpr size_t kLongestSweep = 70001;
inline std::vector<size_t> sweep_lengths(size_t every) {
    std::vector<size_t> v;
    for (size_t n = 1; n <= every; ++n) v.push_back(n);
    for (size_t n = 1150; n <= 1420; n += 3) {
        if (n > every) v.push_back(n);
    }
    for (size_t n : {4096, 4097, 4111, 65551, int(kLongestSweep)}) v.push_back(n);
    return v;
}

// Deterministic pseudo-random bytes (xorshift64*), so failures reproduce.
class Random {
public:
    explicit Random(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545F4914F6CDD1Dull;
    }
    std::vector<uint8_t> bytes(size_t n) {
        std::vector<uint8_t> v(n);
        for (auto& b : v) b = uint8_t(next() >> 56);
        return v;
    }

private:
    uint64_t s_;
};

}  // namespace qal::test

#endif

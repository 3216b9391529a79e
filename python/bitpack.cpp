// SPDX-License-Identifier: MIT
//
// The packers of bitpack.hpp, with AVX2 (this unit's own flags, python/
// CMakeLists.txt).  Everything here but bit_packer has internal linkage, and
// no function template of the standard library is instantiated here, so
// that no function compiled for AVX2 can stand in at link time for a copy of
// the same inline function in the binding, which runs before the processor
// check.
#include "bitpack.hpp"

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qaleh4_python {
namespace {

// One-byte elements (uint8, int8, bool): 32 at a time.  Each group of eight
// is reversed within its 8 bytes, so that movemask, which numbers its bits
// from the lowest byte up, yields the first element as a byte's top bit;
// shifting each byte's bit 0 up to bit 7 first puts it where movemask looks.
// Anything outside bit 0 is gathered into `wrong`.
bool pack_bytes(const uint8_t* src, int64_t k, uint8_t* out) {
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    __m256i wrong = _mm256_setzero_si256();
    const __m256i high = _mm256_set1_epi8(char(0xFE));
    int64_t i = 0;
    for (; i + 32 <= k; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        wrong = _mm256_or_si256(wrong, _mm256_and_si256(v, high));
        const __m256i top = _mm256_slli_epi16(_mm256_shuffle_epi8(v, reverse), 7);
        const uint32_t m = uint32_t(_mm256_movemask_epi8(top));
        std::memcpy(out + i / 8, &m, 4);
    }
    uint8_t tail_wrong = 0;
    // Eight at a time: 0x8040201008040201 moves byte j's bit 0 to bit 63 - j
    // of the product, with no two partial products meeting (so no carries
    // reach the top byte).
    for (; i + 8 <= k; i += 8) {
        uint64_t w;
        std::memcpy(&w, src + i, 8);
        tail_wrong |= uint8_t((w & 0xFEFEFEFEFEFEFEFEull) != 0);
        out[i / 8] = uint8_t((w * 0x8040201008040201ull) >> 56);
    }
    if (i < k) {
        uint8_t b = 0;
        for (int64_t j = i; j < k; ++j) {
            tail_wrong |= uint8_t(src[j] > 1);
            b |= uint8_t((src[j] & 1u) << (7 - (j - i)));
        }
        out[i / 8] = b;
    }
    return _mm256_testz_si256(wrong, wrong) && tail_wrong == 0;
}

// Wider elements (integers of 2, 4 or 8 bytes, float32, float64), one by
// one: the tail of a row, and every element of 2 bytes.
template <class T>
bool pack_wide(const T* src, int64_t k, uint8_t* out) {
    bool ok = true;
    for (int64_t i = 0; i < k; i += 8) {
        const int64_t n = k - i < 8 ? k - i : 8;
        uint8_t b = 0;
        for (int64_t j = 0; j < n; ++j) {
            const T v = src[i + j];
            ok &= (v == T(0)) | (v == T(1));
            b |= uint8_t(uint8_t(v == T(1)) << (7 - j));
        }
        out[i / 8] = b;
    }
    return ok;
}

// Elements of 4 and 8 bytes, eight (one output byte) at a time, compared as
// bit patterns: 1 is the pattern of T(1); 0 is the pattern 0 once the sign
// bit of a float is cleared (so -0.0 counts as 0, as it compares equal to 0,
// while NaN and -1.0 match neither).  The elements are put in reverse order
// before movemask, which numbers its bits from the lowest element up, so that
// the first element becomes the byte's top bit.
template <class T>
bool pack_wide_vector(const T* src, int64_t k, uint8_t* out) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const T one_value = T(1);
    Bits one_bits;
    std::memcpy(&one_bits, &one_value, sizeof one_bits);
    const Bits magnitude = std::is_floating_point_v<T> ? ~Bits(0) >> 1 : ~Bits(0);
    __m256i fine = _mm256_set1_epi8(-1);
    int64_t i = 0;
    if constexpr (sizeof(T) == 4) {
        const __m256i one = _mm256_set1_epi32(int32_t(one_bits)), mag = _mm256_set1_epi32(int32_t(magnitude));
        const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
        for (; i + 8 <= k; i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i is1 = _mm256_cmpeq_epi32(v, one);
            const __m256i is0 = _mm256_cmpeq_epi32(_mm256_and_si256(v, mag), _mm256_setzero_si256());
            fine = _mm256_and_si256(fine, _mm256_or_si256(is0, is1));
            out[i / 8] = uint8_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(is1, reverse))));
        }
    } else {
        const __m256i one = _mm256_set1_epi64x(int64_t(one_bits)), mag = _mm256_set1_epi64x(int64_t(magnitude));
        for (; i + 8 <= k; i += 8) {
            unsigned byte = 0;
            for (int half = 0; half < 2; ++half) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 4 * half));
                const __m256i is1 = _mm256_cmpeq_epi64(v, one);
                const __m256i is0 = _mm256_cmpeq_epi64(_mm256_and_si256(v, mag), _mm256_setzero_si256());
                fine = _mm256_and_si256(fine, _mm256_or_si256(is0, is1));
                const __m256i reversed = _mm256_permute4x64_epi64(is1, 0x1B);
                byte = byte << 4 | unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(reversed)));
            }
            out[i / 8] = uint8_t(byte);
        }
    }
    const bool tail_ok = pack_wide(src + i, k - i, out + i / 8);
    return _mm256_testc_si256(fine, _mm256_set1_epi8(-1)) && tail_ok;
}

template <class T>
bool pack_as(const void* src, int64_t k, uint8_t* out) {
    if constexpr (sizeof(T) == 1) {
        return pack_bytes(static_cast<const uint8_t*>(src), k, out);
    } else if constexpr (sizeof(T) == 2) {
        return pack_wide(static_cast<const T*>(src), k, out);
    } else {
        return pack_wide_vector(static_cast<const T*>(src), k, out);
    }
}

}  // namespace

PackFn bit_packer(BitElement element) {
    switch (element) {
        case BitElement::byte: return pack_as<uint8_t>;
        case BitElement::int16: return pack_as<uint16_t>;
        case BitElement::int32: return pack_as<uint32_t>;
        case BitElement::int64: return pack_as<uint64_t>;
        case BitElement::float32: return pack_as<float>;
        case BitElement::float64: return pack_as<double>;
    }
    return nullptr;
}

}  // namespace qaleh4_python

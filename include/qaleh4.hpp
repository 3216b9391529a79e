// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the qaleh4 authors
//
// qaleh4.hpp - the library for C++20: the byte CRCs over std::span, and the
// bit-exact CRCs of qaleh4_bits.h over a bit view, with the seven 3GPP
// generators ready made.  Header-only over the C interface.
//
//     #include <qaleh4.hpp>
//     std::uint32_t c = qal::crc24a(std::as_bytes(std::span(block)));
//     const qal::bit_crc& g = qal::gcrc24c();
//     std::uint32_t p = g(qal::bit_view(bytes, 0, 44));     // 0x4988C4 for "123456"
//     g.attach(writable, 0, 44);                           // parity at bits 44..67
//     bool ok = g.check(qal::bit_view(bytes, 0, 44));     // the 24 bits after the block
//
// Empty input has one rule here: the CRC of no bytes, or of no bits, is the
// initial value reduced to the CRC's width, init mod 2^d (0 for the four
// standard members, whose register starts at 0).  The exported C functions
// of qaleh4.h refuse a length below 1; this face never passes them one.
//
// Errors are exceptions, qal::crc_error (a std::invalid_argument carrying the
// CrcStatus, whose what() names the value refused: which length, which
// polynomial).  What is left to fail here are calls that break the contract:
// a generator of the wrong degree, a bit range outside its bytes.  Spans and
// unsigned counts rule out the null pointers and negative lengths of the C
// calls, and a parity mismatch is an answer (check returns false), not an
// error.  So no result type has to be tested at every call for failures that
// a correct program never meets, and std::expected is not in C++20.
#ifndef QALEH4_HPP
#define QALEH4_HPP

#if !defined(__cplusplus) || (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "qaleh4.hpp needs C++20 (std::span): compile with -std=c++20 or later; C and older C++ include qaleh4.h"
#else

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

#include "qaleh4.h"
#include "qaleh4_bits.h"

namespace qal {

// A refused argument: status() is the C status (crcErrSize, ...); what()
// begins with its qalStatusText and goes on to name the call and what it
// refused: "crcErrSize: a length out of range: bit_view: offset 40 + length
// 44 bits is beyond its bytes (72 bits)", "crcErrPolyDegree: the
// polynomial's degree is not allowed here: crc: poly 0x1234 (degree 12)".
// A face with a meaning of its own for a status gives its own text
// (qalcrc.hpp, with own_text).
class crc_error : public std::invalid_argument {
public:
    explicit crc_error(CrcStatus s) : std::invalid_argument(qalStatusText(s)), status_(s) {}
    crc_error(CrcStatus s, const std::string& detail)
        : std::invalid_argument(std::string(qalStatusText(s)) + ": " + detail), status_(s) {}
    struct own_text {};
    crc_error(CrcStatus s, own_text, const char* what) : std::invalid_argument(what), status_(s) {}
    CrcStatus status() const noexcept { return status_; }

private:
    CrcStatus status_;
};

namespace detail {

// A polynomial as the messages show it: "0x1021 (degree 12)".
inline std::string poly_text(std::uint64_t poly) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%llX (degree %d)", static_cast<unsigned long long>(poly),
                  qalPolyDegree(poly));
    return text;
}

// A C status below 0 as a crc_error naming the call and its polynomial (and
// the record's, when that is the one refused).
inline CrcStatus require(CrcStatus s, const char* call, std::uint64_t poly, const CRCOptPoly* rec = nullptr) {
    if (s >= 0) return s;
    std::string what = std::string(call) + ": poly " + poly_text(poly);
    if (s == crcErrBadArg && rec != nullptr) {
        what += ", the record's " + poly_text(static_cast<std::uint64_t>(rec->poly));
    }
    throw crc_error(s, what);
}

// crcErrSize for `length` bits from `offset` that pass the end of the
// `bits` bits that `what` holds.
[[noreturn]] inline void beyond(const char* call, std::uint64_t offset, std::uint64_t length, const char* what,
                                std::uint64_t bits) {
    throw crc_error(crcErrSize, std::string(call) + ": offset " + std::to_string(offset) + " + length " +
                                    std::to_string(length) + " bits is beyond " + what + " (" +
                                    std::to_string(bits) + " bits)");
}

inline const std::uint8_t* bytes_of(std::span<const std::byte> s) noexcept {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// A standard member over a span, through qalCrcChain with the member's own
// function (spans of any length; no bytes give 0).
inline std::uint32_t member(CrcStatus (*fn)(const std::uint8_t*, std::int32_t, std::uint32_t*), std::uint64_t poly,
                            std::span<const std::byte> s) {
    std::uint32_t crc = 0;
    require(qalCrcChain(bytes_of(s), s.size(), static_cast<std::int64_t>(poly), nullptr, 0, fn, &crc), "member",
            poly);
    return crc;
}

}  // namespace detail

// ---- Byte CRCs ------------------------------------------------------------

// The standard members over any number of bytes; no bytes give their
// initial value, 0.
inline std::uint32_t crc16(std::span<const std::byte> s) { return detail::member(qalsCRC16_8u, QAL_POLY_CRC16, s); }
inline std::uint32_t crc24a(std::span<const std::byte> s) { return detail::member(qalsCRC24a_8u, QAL_POLY_CRC24A, s); }
inline std::uint32_t crc24b(std::span<const std::byte> s) { return detail::member(qalsCRC24b_8u, QAL_POLY_CRC24B, s); }
inline std::uint32_t crc24c(std::span<const std::byte> s) { return detail::member(qalsCRC24c_8u, QAL_POLY_CRC24C, s); }

// The record of folding constants for a polynomial of degree 8, 16, 24 or 32
// (throws crc_error(crcErrPolyDegree) for any other).
inline CRCOptPoly make_record(std::uint64_t poly) {
    CRCOptPoly rec{};
    detail::require(qalsGenCRCOptPoly_8u(static_cast<std::int64_t>(poly), &rec), "make_record", poly);
    return rec;
}

// The generic CRC over any number of bytes from init: fast with a record
// made by make_record(poly) or for one of the polynomials built into
// qalsCRC_8u, bit by bit without one.  No bytes give init (its low d bits).
inline std::uint32_t crc(std::span<const std::byte> s, std::uint64_t poly, const CRCOptPoly* rec = nullptr,
                         std::uint32_t init = 0) {
    std::uint32_t c = 0;
    detail::require(qalCrcChain(detail::bytes_of(s), s.size(), static_cast<std::int64_t>(poly), rec, init, nullptr, &c),
                    "crc", poly, rec);
    return c;
}

// ---- Bit strings ----------------------------------------------------------

// A bit string inside bytes, numbered as qaleh4_bits.h numbers them: bit q is
// bit 7 - q % 8 of byte q / 8; the view is `length` bits from `offset`.  The
// constructors throw crc_error(crcErrSize) when the bits do not lie within
// the bytes.
class bit_view {
public:
    constexpr bit_view() = default;
    explicit constexpr bit_view(std::span<const std::byte> bytes)
        : bytes_(bytes), offset_(0), length_(8 * std::uint64_t(bytes.size())) {}
    constexpr bit_view(std::span<const std::byte> bytes, std::uint64_t offset, std::uint64_t length)
        : bytes_(bytes), offset_(offset), length_(length) {
        if (!fits(bytes.size(), offset, length)) {
            detail::beyond("bit_view", offset, length, "its bytes", bits_of(bytes.size()));
        }
    }

    constexpr std::span<const std::byte> bytes() const noexcept { return bytes_; }
    constexpr std::uint64_t offset() const noexcept { return offset_; }
    constexpr std::uint64_t length() const noexcept { return length_; }
    // The bits from `offset` to `offset + length` of this view.
    constexpr bit_view subview(std::uint64_t offset, std::uint64_t length) const {
        if (offset > length_ || length > length_ - offset) {
            detail::beyond("subview", offset, length, "the view", length_);
        }
        return bit_view(bytes_, offset_ + offset, length);
    }

    // Whether `length` bits from `offset` lie within n bytes (and within the
    // int64_t positions of the C calls).
    static constexpr bool fits(std::size_t n, std::uint64_t offset, std::uint64_t length) noexcept {
        const std::uint64_t bits = bits_of(n);
        return offset <= bits && length <= bits - offset;
    }

    // The bit positions that n bytes hold, at most INT64_MAX (the C calls'
    // positions are int64_t).
    static constexpr std::uint64_t bits_of(std::size_t n) noexcept {
        return n > (std::uint64_t(INT64_MAX) >> 3) ? std::uint64_t(INT64_MAX) : 8 * std::uint64_t(n);
    }

private:
    std::span<const std::byte> bytes_;
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 0;
};

// The CRC of one generator of degree 1 to 32 over bit strings (qaleh4_bits.h
// gives the definition).  Made once, read-only after; copyable, and any
// number of threads may use one at once.
class bit_crc {
public:
    // Throws crc_error(crcErrPolyDegree) for a degree of 0 or above 32.
    explicit bit_crc(std::uint64_t poly) { detail::require(qalBitCrcInit(&c_, poly), "bit_crc", poly); }

    unsigned degree() const noexcept { return c_.degree; }
    std::uint64_t poly() const noexcept { return static_cast<std::uint64_t>(c_.poly); }
    const QalBitCrc& record() const noexcept { return c_; }

    // The CRC of the bits, from init (its low L bits).
    std::uint32_t operator()(bit_view bits, std::uint32_t init = 0) const {
        std::uint32_t crc = 0;
        detail::require(qalBitCrc(&c_, data(bits.bytes()), int64(bits.offset()), int64(bits.length()), init, &crc),
                        "bit_crc", poly());
        return crc;
    }

    // Writes the CRC of `length` bits from `offset` of buf into the L bits
    // after them, which must lie within buf (else crc_error(crcErrSize)).
    void attach(std::span<std::byte> buf, std::uint64_t offset, std::uint64_t length, std::uint32_t init = 0) const {
        const std::uint64_t bits = bit_view::bits_of(buf.size());
        if (!bit_view::fits(buf.size(), offset, length)) detail::beyond("attach", offset, length, "the buffer", bits);
        if (!bit_view::fits(buf.size(), offset + length, degree())) {
            parity_beyond("attach", offset + length, "the buffer", bits);
        }
        detail::require(qalBitCrcAttach(&c_, reinterpret_cast<std::uint8_t*>(buf.data()), int64(offset),
                                        int64(length), init),
                        "attach", poly());
    }

    // Whether the L bits after the block, within its bytes (else
    // crc_error(crcErrSize)), are its CRC from init.
    bool check(bit_view block, std::uint32_t init = 0) const {
        const std::uint64_t end = block.offset() + block.length();
        if (!bit_view::fits(block.bytes().size(), end, degree())) {
            parity_beyond("check", end, "the view's bytes", bit_view::bits_of(block.bytes().size()));
        }
        return detail::require(qalBitCrcCheck(&c_, data(block.bytes()), int64(block.offset()),
                                              int64(block.length()), init),
                               "check", poly()) == crcOk;
    }

    // The CRC of A followed by B from A's CRC (any init), B's CRC from init 0
    // and B's length in bits, exact for every length.
    std::uint32_t combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t bit_length_b) const noexcept {
        return qalBitCrcCombine(&c_, crc_a, crc_b, bit_length_b);
    }

private:
    // An empty span may have no pointer; the C calls want one even for no
    // bits, and read nothing through it then.
    static const std::uint8_t* data(std::span<const std::byte> s) noexcept {
        static constexpr std::uint8_t none = 0;
        return s.data() != nullptr ? reinterpret_cast<const std::uint8_t*>(s.data()) : &none;
    }
    static std::int64_t int64(std::uint64_t v) noexcept { return static_cast<std::int64_t>(v); }
    // crcErrSize for the L parity bits from bit `at` that pass the end of the
    // `bits` bits that `what` holds.
    [[noreturn]] void parity_beyond(const char* call, std::uint64_t at, const char* what, std::uint64_t bits) const {
        throw crc_error(crcErrSize, std::string(call) + ": the " + std::to_string(degree()) + " parity bits from bit " +
                                        std::to_string(at) + " are beyond " + what + " (" + std::to_string(bits) +
                                        " bits)");
    }

    QalBitCrc c_;
};

// The generators of TS 38.212 5.1 and TS 36.212 5.1.1, each made on first use
// (by qalBitCrcInit, some ten microseconds, once; safe from any thread) and
// the same object after.
inline const bit_crc& gcrc6() { static const bit_crc g(QAL_GCRC6); return g; }
inline const bit_crc& gcrc11() { static const bit_crc g(QAL_GCRC11); return g; }
inline const bit_crc& gcrc16() { static const bit_crc g(QAL_GCRC16); return g; }
inline const bit_crc& gcrc24a() { static const bit_crc g(QAL_GCRC24A); return g; }
inline const bit_crc& gcrc24b() { static const bit_crc g(QAL_GCRC24B); return g; }
inline const bit_crc& gcrc24c() { static const bit_crc g(QAL_GCRC24C); return g; }
inline const bit_crc& gcrc8() { static const bit_crc g(QAL_GCRC8); return g; }

}  // namespace qal

#endif  // C++20
#endif  // QALEH4_HPP

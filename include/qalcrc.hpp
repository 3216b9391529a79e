// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the qaleh4 authors
//
// qalcrc.hpp - the CRC models of qalcrc.h for C++20: a model object that
// runs a CRC over spans of bytes, made from a catalogue name or from
// parameters, and the catalogue's parameters at compile time.  Header-only
// over the C interface; link qalcrc (qaleh4::qalcrc, pkg-config qalcrc).
//
//     #include <qalcrc.hpp>
//     qal::named_crc<"CRC-32C"> c;                     // unknown names do not compile
//     c.update(std::as_bytes(std::span(block)));       // any number of pieces
//     std::uint64_t v = c.value();                     // the CRC so far
//     qal::crc_model x("crc-64/xz");                   // a name at run time (crc_error if unknown)
//     std::uint64_t ab = x.combine(crc_a, crc_b, size_b);
//     constexpr QalCrcParams p = qal::crc_params("CRC-16/KERMIT");
//
// Errors are exceptions, qal::crc_error of qaleh4.hpp, with the C status:
// crcErrBadArg for an unknown name or a parameter out of range,
// crcErrPolyDegree for a width of 0 or above 64.
#ifndef QALCRC_HPP
#define QALCRC_HPP

#if !defined(__cplusplus) || (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#  error "qalcrc.hpp needs C++20; from C or older C++ use qalcrc.h"
#endif

#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>

#include "qalcrc.h"
#include "qalcrc_models.hpp"
#include "qaleh4.hpp"  // qal::crc_error

namespace qal {

namespace detail {

inline void require_model(CrcStatus s) {
    if (s == crcErrPolyDegree) throw crc_error(s, crc_error::own_text{}, "crcErrPolyDegree: the width is not 1 to 64");
    if (s == crcErrBadArg) throw crc_error(s, crc_error::own_text{}, "crcErrBadArg: a parameter out of range, or no model of that name");
    if (s < 0) throw crc_error(s);
}

// What update() takes besides a byte span: any contiguous, sized range of
// trivially copyable elements (std::string, std::vector<std::uint8_t>,
// std::array, ...), as its bytes.  A string literal is an array with its
// terminating NUL: pass std::string_view("...") for the characters alone.
template <class R>
concept byte_range = std::ranges::contiguous_range<const R&> && std::ranges::sized_range<const R&> &&
                     std::is_trivially_copyable_v<std::ranges::range_value_t<const R&>>;

template <class R>
std::span<const std::byte> bytes_of(const R& r) {
    return std::as_bytes(std::span(std::ranges::data(r), std::ranges::size(r)));
}

template <std::size_t N>
struct model_name {
    char text[N]{};
    consteval model_name(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

}  // namespace detail

// The catalogue's parameters of a model by name or alias (letters in any
// case), at compile time; an unknown name does not compile.
consteval QalCrcParams crc_params(const char* name) {
    const int i = catalogue::find_model(name);
    if (i < 0) throw "qal::crc_params: no model of that name in the catalogue";
    return catalogue::kModels[i];
}

// One model and a CRC running over it: update() over pieces in order,
// value() the CRC of everything so far, reset() to begin anew.  Copyable
// (1 KiB); one object belongs to one thread at a time, and const members
// (compute, combine) may run in any number at once.
class crc_model {
public:
    // From parameters (width, refin, refout, poly, init, xorout are read).
    explicit crc_model(const QalCrcParams& p) {
        detail::require_model(qalCrcInit(&model_, &p));
        reset();
    }
    // From a catalogue name or alias, letters in any case.
    explicit crc_model(const char* name) {
        detail::require_model(qalCrcInitNamed(&model_, name));
        reset();
    }
    explicit crc_model(const std::string& name) : crc_model(name.c_str()) {}

    crc_model& update(std::span<const std::byte> s) {
        qalCrcUpdate(&model_, &state_, s.data(), s.size());
        return *this;
    }
    template <detail::byte_range R>
    crc_model& update(const R& r) {
        return update(detail::bytes_of(r));
    }
    std::uint64_t value() const { return qalCrcFinish(&model_, state_); }
    void reset() { state_ = qalCrcStart(&model_); }

    // The CRC of one message, the running CRC untouched.
    std::uint64_t compute(std::span<const std::byte> s) const {
        std::uint64_t crc = 0;
        qalCrcCompute(&model_, s.data(), s.size(), &crc);
        return crc;
    }
    template <detail::byte_range R>
    std::uint64_t compute(const R& r) const {
        return compute(detail::bytes_of(r));
    }
    // The CRC of A followed by B from the CRCs of A and of B (size_b bytes).
    std::uint64_t combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t size_b) const {
        return qalCrcCombine(&model_, crc_a, crc_b, size_b);
    }

    // The C interface's model, for calls of qalcrc.h.
    const QalCrc& c_model() const { return model_; }

private:
    QalCrc model_;
    std::uint64_t state_ = 0;
};

// A catalogue model named at compile time: qal::named_crc<"CRC-32C">.
template <detail::model_name Name>
class named_crc : public crc_model {
public:
    static constexpr QalCrcParams params = crc_params(Name.text);
    named_crc() : crc_model(params) {}
};

}  // namespace qal

#endif  // QALCRC_HPP

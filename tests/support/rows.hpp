// SPDX-License-Identifier: MIT
//
// The catalogue's rows as the tests, fuzzers and benchmark take them: the
// rows one suite is about (the standard members, or the polynomials the
// generic CRC takes), and names GoogleTest accepts for them.
#ifndef QAL_TEST_ROWS_HPP
#define QAL_TEST_ROWS_HPP

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue.hpp"

namespace qal::catalogue {

// GoogleTest prints a parameter with this instead of its bytes.
inline void PrintTo(const Crc& c, std::ostream* os) { *os << c.name; }

}  // namespace qal::catalogue

namespace qal::test {

using qal::catalogue::Crc;

// The rows for which `keep` holds, in catalogue order.
inline std::vector<Crc> rows(bool (*keep)(const Crc&)) {
    std::vector<Crc> v;
    for (const Crc& c : qal::catalogue::kCrcs) {
        if (keep(c)) v.push_back(c);
    }
    return v;
}
inline const std::vector<Crc>& members() {
    static const std::vector<Crc> v = rows(qal::catalogue::member);
    return v;
}
inline const std::vector<Crc>& generic_rows() {
    static const std::vector<Crc> v = rows(qal::catalogue::generic);
    return v;
}

// A row's name with each run of characters other than letters and digits
// made one underscore ("CRC-32, init 0" -> "CRC_32_init_0"): a test or
// benchmark name.
inline std::string identifier(const Crc& c) {
    std::string s;
    for (const char* p = c.name; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            s += *p;
        } else if (s.empty() || s.back() != '_') {
            s += '_';
        }
    }
    return s;
}

// For INSTANTIATE_TEST_SUITE_P over rows.
struct RowName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return identifier(info.param);
    }
};

}  // namespace qal::test

#endif  // QAL_TEST_ROWS_HPP

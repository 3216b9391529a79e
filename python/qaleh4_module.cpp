// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the qaleh4 authors
//
// The Python extension module qaleh4: the library's byte CRCs, its generic
// CRC and the bit-exact CRCs of qaleh4_bits.h, over anything that exports the
// buffer protocol, and the bit-exact CRC of many blocks held one bit per
// element (numpy arrays of 0 and 1).
//
// Every argument is checked here before the library sees it, so a bad call
// raises TypeError or ValueError and never reaches a pointer that is not
// there.  Calls over kReleaseBytes bytes or more run without the GIL; the
// Py_buffer held meanwhile keeps the exporter from resizing or freeing its
// memory (a bytearray refuses to resize while exported).  The CRC models of
// qalcrc.h (qaleh4.Crc, checksum, ...) are in models.cpp; what the
// functions share, and why most are written against Python's own API rather
// than pybind11's, in binding.hpp.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "binding.hpp"
#include "bitpack.hpp"
#include "catalogue.hpp"
#include "cpu.hpp"
#include "qaleh4.h"
#include "qaleh4_bits.h"


namespace qaleh4_python {

// ---- Arguments -----------------------------------------------------------

namespace {

// What an out-of-range value is shown as: the number itself while it is
// short enough to read, otherwise its sign and size (printing an int of over
// 4300 digits is refused by Python itself, and thousands of digits would
// hide the message anyway).
std::string shown(PyObject* v) {
    const py::handle h(v);
    const auto bits = h.attr("bit_length")().cast<unsigned long long>();
    if (bits <= 128) return py::str(h).cast<std::string>();
    const bool negative = PyObject_RichCompareBool(v, py::int_(0).ptr(), Py_LT) == 1;
    return std::string(negative ? "a negative" : "an") + " int of " + std::to_string(bits) + " bits";
}

// The int an argument stands for (operator.index), as a new reference.
py::object index_of(PyObject* o, const char* name) {
    if (!PyLong_Check(o) && !PyIndex_Check(o)) {
        throw py::type_error(std::string(name) + " must be an int, not " + type_name(o));
    }
    py::object v = py::reinterpret_steal<py::object>(PyNumber_Index(o));
    if (!v) throw py::error_already_set();
    return v;
}

}  // namespace

int64_t int_arg(PyObject* o, const char* name, int64_t lo, int64_t hi) {
    int overflow = 0;
    long long x;
    py::object held;
    if (PyLong_CheckExact(o)) {
        x = PyLong_AsLongLongAndOverflow(o, &overflow);
    } else {
        held = index_of(o, name);
        o = held.ptr();
        x = PyLong_AsLongLongAndOverflow(o, &overflow);
    }
    if (x == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow != 0 || x < lo || x > hi) {
        throw py::value_error(std::string(name) + " must be in " + std::to_string(lo) + ".." + std::to_string(hi) +
                              ", got " + shown(o));
    }
    return x;
}

uint64_t uint_arg(PyObject* o, const char* name, uint64_t lo, uint64_t hi, const std::string& range) {
    py::object held;
    if (!PyLong_CheckExact(o)) {
        held = index_of(o, name);
        o = held.ptr();
    }
    // Negative ints and those past 64 bits raise OverflowError here.
    const unsigned long long x = PyLong_AsUnsignedLongLong(o);
    const bool fits = !(x == (unsigned long long)-1 && PyErr_Occurred());
    if (!fits) PyErr_Clear();
    if (!fits || x < lo || x > hi) {
        throw py::value_error(std::string(name) + " must be in " + range + ", got " + shown(o));
    }
    return x;
}

void Buffer::take(PyObject* obj, const char* name, bool writable) {
    if (!PyObject_CheckBuffer(obj)) {
        throw py::type_error(std::string(name) +
                             " must be a bytes-like object (bytes, bytearray, memoryview, numpy array), not " +
                             type_name(obj));
    }
    const int flags = PyBUF_STRIDES | (writable ? PyBUF_WRITABLE : 0);
    if (PyObject_GetBuffer(obj, &view_, flags) != 0) {
        PyErr_Clear();
        if (writable) {
            throw py::type_error(std::string(name) + " must be a writable buffer (bytearray, numpy array), not " +
                                 type_name(obj));
        }
        throw py::type_error(std::string(name) + " does not export a readable buffer: " + type_name(obj));
    }
    if (!PyBuffer_IsContiguous(&view_, 'C')) {
        PyBuffer_Release(&view_);
        throw py::value_error(std::string(name) + " must be C-contiguous (take a copy, e.g. numpy.ascontiguousarray)");
    }
    held_ = true;
    data_ = static_cast<uint8_t*>(view_.buf);
    size_ = size_t(view_.len);
}

namespace {

namespace catalogue = qal::catalogue;

std::string hex(uint64_t v) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%llX", static_cast<unsigned long long>(v));
    return s;
}

[[noreturn]] void raise_status(CrcStatus s, const std::string& what) {
    throw py::value_error(what + ": " + qalStatusText(s));
}

uint32_t init_arg(PyObject* o) { return o == nullptr ? 0 : uint32_t(int_arg(o, "init", 0, UINT32_MAX)); }

// A generator with its leading term: a positive int below 2^63 (the library's
// polynomials are int64_t); its degree is checked by the library.
uint64_t poly_arg(PyObject* o) { return uint64_t(int_arg(o, "poly", 1, INT64_MAX)); }

// ---- Records, one per polynomial -----------------------------------------

// The records made so far, kept for the life of the process so that a
// polynomial's record is built once.  Lookups take a mutex, so the cache does
// not lean on the GIL; a record never moves once made (the map holds
// pointers), so a call may go on using it after the lock is gone and while
// other threads add records.  Past kMaxRecords polynomials a record is made
// for the call alone, so that a caller sweeping polynomials does not grow the
// process without bound.
template <class Record, CrcStatus (*Make)(uint64_t, Record*)>
class RecordCache {
public:
    // The record for poly: the cached one, or one made in `spare`.
    const Record* get(uint64_t poly, Record& spare) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = records_.find(poly);
            if (it != records_.end()) return it->second.get();
        }
        // Made outside the lock: a few microseconds that other polynomials
        // need not wait for.  Two threads may both make one; the first kept
        // wins, and both are the same.
        auto made = std::make_unique<Record>();
        const CrcStatus s = Make(poly, made.get());
        if (s < 0) raise_status(s, "poly " + hex(poly) + " (degree " + std::to_string(qalPolyDegree(poly)) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = records_.find(poly);
        if (it != records_.end()) return it->second.get();
        if (records_.size() >= kMaxRecords) {
            spare = *made;
            return &spare;
        }
        return records_.emplace(poly, std::move(made)).first->second.get();
    }

private:
    static constexpr size_t kMaxRecords = 1024;
    std::mutex mutex_;
    std::unordered_map<uint64_t, std::unique_ptr<Record>> records_;
};

CrcStatus make_opt_poly(uint64_t poly, CRCOptPoly* rec) { return qalsGenCRCOptPoly_8u(int64_t(poly), rec); }
CrcStatus make_bit_crc(uint64_t poly, QalBitCrc* c) { return qalBitCrcInit(c, poly); }

// Made on first use and never destroyed: a thread that still runs a CRC
// without the GIL while the interpreter exits must not find them gone.
RecordCache<CRCOptPoly, make_opt_poly>& opt_records() {
    static auto* cache = new RecordCache<CRCOptPoly, make_opt_poly>;
    return *cache;
}
RecordCache<QalBitCrc, make_bit_crc>& bit_records() {
    static auto* cache = new RecordCache<QalBitCrc, make_bit_crc>;
    return *cache;
}

// ---- Byte CRCs -----------------------------------------------------------

bool generic_degree(int d) { return d == 8 || d == 16 || d == 24 || d == 32; }

// The CRC of n bytes for poly from init, any number of them (qalCrcChain of
// qaleh4.h), with a standard member's function for `member` (given with
// init 0).  Empty data give init reduced to the degree, the rule of every
// function of the module.
uint32_t byte_crc(const uint8_t* p, size_t n, uint64_t poly, const CRCOptPoly* rec, uint32_t init,
                  catalogue::ByteFn member) {
    uint32_t crc = 0;
    const CrcStatus s = qalCrcChain(p, n, int64_t(poly), rec, init, member, &crc);
    // The arguments were checked, so only a record for another polynomial
    // could be refused here, and the cache hands out only the right one.
    if (s < 0) raise_status(s, "poly " + hex(poly));
    return crc;
}

// qaleh4.crc16 and the other members: the row of the catalogue with the
// member's function.
template <size_t Row>
PyObject* member_crc(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // A row with an option is a member, with its function (members_complete
    // of the catalogue, which the library's tests check: whether a function's
    // address is null is no constant expression in a sanitizer build).
    static_assert(Row < catalogue::kCrcCount, "no member of this option name");
    return guard([&] {
        constexpr const catalogue::Crc& row = catalogue::kCrcs[Row];
        static const char* const names[] = {"data"};
        PyObject* a[1];
        if (nargs == 1 && kwnames == nullptr) {
            a[0] = args[0];
        } else {
            take_args(row.option, names, 1, 1, args, nargs, kwnames, a);
        }
        const Buffer buf(a[0], "data", false);
        uint32_t crc;
        {
            const MaybeRelease unlocked(buf.size());
            crc = byte_crc(buf.data(), buf.size(), row.poly, nullptr, 0, row.bytes);
        }
        return PyLong_FromUnsignedLong(crc);
    });
}

// The index of the catalogue row of a standard member, by its option name.
constexpr size_t member_row(const char* option) {
    for (size_t i = 0; i < catalogue::kCrcCount; ++i) {
        const char* o = catalogue::kCrcs[i].option;
        if (o == nullptr) continue;
        size_t j = 0;
        while (o[j] != 0 && o[j] == option[j]) ++j;
        if (o[j] == 0 && option[j] == 0) return i;
    }
    return catalogue::kCrcCount;
}
constexpr size_t kCrc16 = member_row("crc16"), kCrc24a = member_row("crc24a"), kCrc24b = member_row("crc24b"),
                 kCrc24c = member_row("crc24c");

PyObject* generic_crc(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        static const char* const names[] = {"data", "poly", "init"};
        PyObject* a[3];
        take_args("crc", names, 2, 3, args, nargs, kwnames, a);
        const Buffer buf(a[0], "data", false);
        const uint64_t poly = poly_arg(a[1]);
        const uint32_t init = init_arg(a[2]);
        if (!generic_degree(qalPolyDegree(poly))) {
            raise_status(crcErrPolyDegree, "poly " + hex(poly) + " (degree " + std::to_string(qalPolyDegree(poly)) +
                                               "; crc takes 8, 16, 24 or 32, bit_crc any of 1..32)");
        }
        // Built-in polynomials get a record too; the library does not read it.
        CRCOptPoly spare;
        const CRCOptPoly* rec = opt_records().get(poly, spare);
        uint32_t crc;
        {
            const MaybeRelease unlocked(buf.size());
            crc = byte_crc(buf.data(), buf.size(), poly, rec, init, nullptr);
        }
        return PyLong_FromUnsignedLong(crc);
    });
}

// ---- Bit-exact CRCs ------------------------------------------------------

// A block of bits at bit_offset with `extra` bits (the parity field) after
// it, inside a buffer of `bytes` bytes.  bit_len None (or not given): to
// the end of the data (with `extra`: up to the parity field at the end).
struct Span {
    int64_t offset;
    int64_t len;
};

Span bit_span(PyObject* offset_obj, PyObject* len_obj, size_t bytes, unsigned extra) {
    // The sums are taken in 128 bits: the data's bits (below 2^66), an
    // offset and a length (each below 2^63) and the parity bits cannot
    // overflow there, so every comparison is exact and the messages quote
    // only what was passed.
    using Wide = unsigned __int128;
    const Wide total = Wide(bytes) * 8;
    const auto of_data = [&] { return " the data's " + std::to_string(uint64_t(total)) + " bits"; };
    const auto parity = [&] { return std::to_string(extra) + " parity bits"; };
    const int64_t offset = offset_obj == nullptr ? 0 : int_arg(offset_obj, "bit_offset", 0, INT64_MAX);
    if (len_obj == nullptr || len_obj == Py_None) {
        if (Wide(offset) + extra > total) {
            if (extra == 0 || Wide(offset) > total) {
                throw py::value_error("bit_offset " + std::to_string(offset) + " is beyond" + of_data());
            }
            throw py::value_error("bit_offset " + std::to_string(offset) + " leaves no room for the " + parity() +
                                  " in" + of_data());
        }
        return {offset, int64_t(total - Wide(offset) - extra)};
    }
    const int64_t len = int_arg(len_obj, "bit_len", 0, INT64_MAX);
    if (Wide(offset) + Wide(len) + extra <= total) return {offset, len};
    const std::string sum = std::to_string(offset) + " + " + std::to_string(len);
    if (Wide(offset) + Wide(len) > total) {
        throw py::value_error("bit_offset + bit_len = " + sum + " is beyond" + of_data());
    }
    throw py::value_error("the block fits, but its " + parity() + " after bit_offset + bit_len = " + sum +
                          " are beyond" + of_data());
}

// The course of bit_crc, attach and check: the arguments (data, poly,
// bit_offset, bit_len, init), the buffer, the record, the block (with
// `parity`: followed by its L parity bits), init; then `call` on them,
// without the GIL for a long block; a negative status is raised.
template <class Call>
CrcStatus bit_call(const char* what, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, bool writable,
                   bool parity, Call call) {
    static const char* const data_names[] = {"data", "poly", "bit_offset", "bit_len", "init"};
    static const char* const buf_names[] = {"buf", "poly", "bit_offset", "bit_len", "init"};
    PyObject* a[5];
    take_args(what, writable ? buf_names : data_names, 2, 5, args, nargs, kwnames, a);
    const Buffer buf(a[0], writable ? "buf" : "data", writable);
    QalBitCrc spare;
    const QalBitCrc* c = bit_records().get(poly_arg(a[1]), spare);
    const Span sp = bit_span(a[2], a[3], buf.size(), parity ? c->degree : 0u);
    const uint32_t init = init_arg(a[4]);
    CrcStatus s;
    {
        const MaybeRelease unlocked(size_t(sp.len / 8));
        // Written only through attach, which asked for a writable buffer.
        s = call(c, buf.wdata(), sp.offset, sp.len, init);
    }
    if (s < 0) raise_status(s, what);
    return s;
}

PyObject* bit_crc(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        uint32_t crc = 0;
        bit_call("bit_crc", args, nargs, kwnames, false, false,
                 [&](const QalBitCrc* c, const uint8_t* p, int64_t o, int64_t n, uint32_t i) {
                     return qalBitCrc(c, p, o, n, i, &crc);
                 });
        return PyLong_FromUnsignedLong(crc);
    });
}

PyObject* attach(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        bit_call("attach", args, nargs, kwnames, true, true, qalBitCrcAttach);
        Py_RETURN_NONE;
    });
}

PyObject* check(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        return PyBool_FromLong(bit_call("check", args, nargs, kwnames, false, true, qalBitCrcCheck) == crcOk);
    });
}

PyObject* combine(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        static const char* const names[] = {"poly", "crc_a", "crc_b", "bit_len_b"};
        PyObject* a[4];
        take_args("combine", names, 4, 4, args, nargs, kwnames, a);
        QalBitCrc spare;
        const QalBitCrc* c = bit_records().get(poly_arg(a[0]), spare);
        const uint32_t crc_a = uint32_t(int_arg(a[1], "crc_a", 0, UINT32_MAX));
        const uint32_t crc_b = uint32_t(int_arg(a[2], "crc_b", 0, UINT32_MAX));
        const int64_t len = int_arg(a[3], "bit_len_b", 0, INT64_MAX);
        return PyLong_FromUnsignedLong(qalBitCrcCombine(c, crc_a, crc_b, len));
    });
}

// ---- Unpacked bits: one bit per element ----------------------------------

// The packers are in bitpack.cpp, the one unit built for AVX2.
using qaleh4_python::BitElement;
using qaleh4_python::PackFn;

// The packer for a buffer's item format (struct-module codes, native byte
// order and size), or nullptr.
PackFn packer(const char* format, Py_ssize_t itemsize) {
    if (format == nullptr) format = "B";
    if (*format == '@' || *format == '=' || *format == '<') ++format;
    if (format[0] == 0 || format[1] != 0) return nullptr;
    switch (format[0]) {
        case '?': case 'b': case 'B': return itemsize == 1 ? qaleh4_python::bit_packer(BitElement::byte) : nullptr;
        case 'h': case 'H': case 'i': case 'I': case 'l': case 'L': case 'q': case 'Q': case 'n': case 'N':
            switch (itemsize) {
                case 2: return qaleh4_python::bit_packer(BitElement::int16);
                case 4: return qaleh4_python::bit_packer(BitElement::int32);
                case 8: return qaleh4_python::bit_packer(BitElement::int64);
                default: return nullptr;
            }
        case 'f': return itemsize == 4 ? qaleh4_python::bit_packer(BitElement::float32) : nullptr;
        case 'd': return itemsize == 8 ? qaleh4_python::bit_packer(BitElement::float64) : nullptr;
        default: return nullptr;
    }
}

// The first element of the array that is neither 0 nor 1, found by packing
// the elements one by one again (only on the error path): "bits[i, j] = v".
// A bool array holds only True and False to numpy, which reads every byte
// other than 0 as True; one made as a view of other bytes may hold any byte,
// so its element is told by its byte, not by the True numpy shows.
std::string first_bad(py::handle bits, const Py_buffer& v, PackFn pack) {
    const auto* base = static_cast<const uint8_t*>(v.buf);
    const int64_t count = v.len / v.itemsize;
    uint8_t one;
    for (int64_t e = 0; e < count; ++e) {
        if (pack(base + e * v.itemsize, 1, &one)) continue;
        py::tuple index(v.ndim);
        std::string text;
        int64_t flat = e;
        for (int d = v.ndim; d-- > 0;) {
            index[size_t(d)] = py::int_(flat % v.shape[d]);
            flat /= v.shape[d];
        }
        for (int d = 0; d < v.ndim; ++d) text += (d ? ", " : "") + py::str(index[size_t(d)]).cast<std::string>();
        text = "bits[" + text + "]";
        if (v.format != nullptr && std::strchr(v.format, '?') != nullptr) {
            return "the bool " + text + " is stored as the byte " + std::to_string(base[e]) + ", which";
        }
        try {
            text += " = " + py::repr(bits[index]).cast<std::string>();
        } catch (const py::error_already_set&) {
            // An exporter without tuple indexing: the position says enough.
        }
        return text;
    }
    return "an element";
}

py::object bit_crc_unpacked(py::handle bits, py::handle poly_obj, py::handle init_obj) {
    if (!PyObject_CheckBuffer(bits.ptr())) {
        throw py::type_error("bits must be a numpy array of 0 and 1 (uint8, bool, int or float), not " +
                             type_name(bits.ptr()));
    }
    Py_buffer v;
    if (PyObject_GetBuffer(bits.ptr(), &v, PyBUF_RECORDS_RO) != 0) {
        PyErr_Clear();
        throw py::type_error("bits does not export a readable buffer: " + type_name(bits.ptr()));
    }
    // Released on every way out.
    const std::unique_ptr<Py_buffer, void (*)(Py_buffer*)> hold(&v, PyBuffer_Release);
    if (v.ndim < 1) throw py::value_error("bits must have at least one dimension, the bits of a block");
    if (!PyBuffer_IsContiguous(&v, 'C')) {
        throw py::value_error("bits must be C-contiguous (take a copy, e.g. numpy.ascontiguousarray)");
    }
    const PackFn pack = packer(v.format, v.itemsize);
    if (pack == nullptr) {
        throw py::type_error(std::string("bits must hold uint8, bool, integers or float32/float64 in native byte "
                                         "order, not items of format '") +
                             (v.format ? v.format : "B") + "'");
    }
    QalBitCrc spare;
    const QalBitCrc* c = bit_records().get(poly_arg(poly_obj.ptr()), spare);
    const uint32_t init = init_arg(init_obj.ptr());

    const int64_t k = v.shape[v.ndim - 1];
    int64_t rows = 1;
    for (int d = 0; d + 1 < v.ndim; ++d) rows *= v.shape[d];
    std::vector<py::ssize_t> out_shape(v.shape, v.shape + v.ndim - 1);
    py::array_t<uint32_t> out(out_shape);
    uint32_t* crcs = out.mutable_data();

    bool ok = true;
    {
        const MaybeRelease unlocked(size_t(v.len));
        std::vector<uint8_t> packed(size_t(k + 7) / 8 + 1);
        const auto* src = static_cast<const uint8_t*>(v.buf);
        const size_t row_bytes = size_t(k) * size_t(v.itemsize);
        for (int64_t r = 0; r < rows && ok; ++r) {
            ok = pack(src + size_t(r) * row_bytes, k, packed.data());
            // Cannot fail: the record is a made one and the block lies in
            // `packed`.
            (void)qalBitCrc(c, packed.data(), 0, k, init, &crcs[r]);
        }
    }
    if (!ok) {
        throw py::value_error("bits must hold only 0 and 1, but " + first_bad(bits, v, pack) + " is neither");
    }
    if (v.ndim == 1) return py::int_(crcs[0]);
    return out;
}

// ---- Version -------------------------------------------------------------

// collections.namedtuple("VersionInfo", ...), made at import and kept for
// the life of the process (a handle: nothing to release at exit).
py::handle version_info_type;

py::object version() {
    const VersionRecord* r = qaleGetLibVersion();
    const std::string target(r->target, strnlen(r->target, sizeof r->target));
    return version_info_type(r->major, r->minor, r->patch, r->revision, target, r->name, r->version, r->buildDate);
}


PyMethodDef kFunctions[] = {
    {"crc16", fast(&member_crc<kCrc16>), kFast,
     R"doc(crc16(data) -> int

The library's CRC16 (polynomial 0x11023, CRC16_POLY, register from 0) of the
bytes of `data`.  Note that this is not CRC-16/XMODEM's 0x11021: for that one
use crc(data, GCRC16) or checksum("CRC-16/XMODEM", data).  Empty data give 0.)doc"},
    {"crc24a", fast(&member_crc<kCrc24a>), kFast,
     R"doc(crc24a(data) -> int

CRC24A of TS 38.212 (polynomial 0x1864CFB, CRC24A_POLY) of the bytes of
`data`, from 0: the 24-bit parity appended most significant byte first gives
a block whose CRC is 0.  Empty data give 0.)doc"},
    {"crc24b", fast(&member_crc<kCrc24b>), kFast,
     R"doc(crc24b(data) -> int

CRC24B of TS 38.212 (polynomial 0x1800063, CRC24B_POLY) of the bytes of
`data`, from 0.  Empty data give 0.)doc"},
    {"crc24c", fast(&member_crc<kCrc24c>), kFast,
     R"doc(crc24c(data) -> int

CRC24C of TS 38.212 (polynomial 0x1B2B117, CRC24C_POLY) of the bytes of
`data`, from 0.  Empty data give 0.)doc"},
    {"crc", fast(&generic_crc), kFast,
     R"doc(crc(data, poly, init=0) -> int

The CRC of the bytes of `data` for the polynomial `poly` of degree d = 8, 16,
24 or 32 (leading term included: 0x11021 is x^16+x^12+x^5+1): the register
starts at `init` (0..2**32-1, its low d bits used), bytes go in most
significant bit first, no reflection, no final xor.  The folding record of a
polynomial is built on its first use and kept.  Empty data give init mod 2**d.

    crc(b"123456789", 0x11021, 0xFFFF) == 0x29B1   # CRC-16/IBM-3740

Raises ValueError for another degree (bit_crc takes any of 1..32).  For the
published CRCs by name (reflected, with a final xor, any width to 64) see
checksum and Crc.)doc"},
    {"bit_crc", fast(&bit_crc), kFast,
     R"doc(bit_crc(data, poly, bit_offset=0, bit_len=None, init=0) -> int

The bit-exact CRC of the `bit_len` bits of `data` starting at bit position
`bit_offset`, for a generator `poly` of any degree L from 1 to 32 (leading
term included, e.g. GCRC24A).  Bit position q is bit 7 - q % 8 of byte q // 8
(most significant bit first, as 3GPP numbers a0, a1, ...).  `bit_len` None
means to the end of the data.  The result is the L-bit value p0..p(L-1), p0
its most significant bit:

    CRC = (I * D**bit_len + a(D) * D**L) mod g(D),   I = init mod 2**L

so a CRC resumes with init = the CRC of what came before, and TS 38.212's
L ones before a DCI are init = 2**L - 1.  A block of no bits gives
init mod 2**L.

    bit_crc(b"123456", GCRC24C, 0, 44) == 0x4988C4)doc"},
    {"attach", fast(&attach), kFast,
     R"doc(attach(buf, poly, bit_offset=0, bit_len=None, init=0) -> None

Computes bit_crc(buf, poly, bit_offset, bit_len, init) and writes its L
parity bits p0..p(L-1) into the writable buffer `buf` at bit positions
bit_offset + bit_len onward (MSB-first numbering).  No other bit of `buf`
changes.  The block and its parity must fit in `buf`; `bit_len` None runs
the block from bit_offset up to the last L bits of `buf`, so attach(buf, g)
fills the last L bits with the CRC of all before them.)doc"},
    {"check", fast(&check), kFast,
     R"doc(check(data, poly, bit_offset=0, bit_len=None, init=0) -> bool

True when the L bits of `data` after the block (at bit_offset + bit_len) are
the block's CRC, as attach writes them; False when they are not.  `bit_len`
counts the block's bits only, not the parity bits; None runs the block from
bit_offset up to the last L bits of `data`, a block received with its CRC
at the end:

    check(block_with_crc, GCRC24A))doc"},
    {"combine", fast(&combine), kFast,
     R"doc(combine(poly, crc_a, crc_b, bit_len_b) -> int

The bit-exact CRC of a block A followed by a block B, from crc_a (A's CRC,
from any init), crc_b (B's CRC from init 0) and B's length in bits; its time
grows with log(bit_len_b), not with the data.

    combine(g, bit_crc(a, g), bit_crc(b, g), 8 * len(b)) == bit_crc(a + b, g)

For the CRC models of checksum and Crc, see checksum_combine.)doc"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace
}  // namespace qaleh4_python

PYBIND11_MODULE(qaleh4, m) {
    using namespace qaleh4_python;
    // Before anything of the library runs: it assumes the AVX2 generation,
    // and on an older processor would die of an illegal instruction or
    // answer wrongly.  pybind11 raises the exception as the ImportError.
    // (This unit is built without AVX2; bitpack.cpp, which has it, runs only
    // once the module is imported.)
    if (const std::string refusal = qalcrc::cpu_refusal(); !refusal.empty()) {
        throw py::import_error("qaleh4: " + refusal);
    }

    m.doc() = R"doc(Fast CRCs: every published CRC by name in the manner of hashlib (Crc,
checksum, checksum_rows, checksum_combine, models), the library's own byte
CRCs, its generic CRC and the bit-exact CRCs of 3GPP TS 38.212 / 36.212 over
MSB-first bit strings.

    qaleh4.checksum("CRC-32C", b"123456789")      # 0xE3069283
    c = qaleh4.Crc("CRC-64/XZ"); c.update(data); c.hexdigest()

Data are any object with the buffer protocol (bytes, bytearray, memoryview,
C-contiguous numpy arrays), taken as their bytes.  The CRCs of the models
(Crc, checksum) are as the catalogue defines them, reflected or not, with a
final xor or not; those of crc16 ... combine do not reflect their bits nor
xor a final value: the register starts at `init` and the data go in most
significant bit first.  Calls over more than a few KiB release the GIL,
and every function may be called from many threads at once.)doc";

    if (PyModule_AddFunctions(m.ptr(), kFunctions) != 0) throw py::error_already_set();
    m.def("bit_crc_unpacked", &bit_crc_unpacked, py::arg("bits"), py::arg("poly"), py::arg("init") = 0,
          R"doc(bit_crc_unpacked(bits, poly, init=0) -> int | numpy.ndarray

The bit-exact CRC (as bit_crc) of blocks held one bit per element, the way
simulators hold them: `bits` is a C-contiguous array (numpy, or another
buffer) of uint8, bool, integers or float32/float64, every element 0 or 1.
A 1-D array is one block and gives an int; an array of shape (..., k) holds
blocks of k bits in its last axis and gives a uint32 array of shape (...)
with the CRC of every block, computed without a Python loop.

Raises ValueError naming the first element that is neither 0 nor 1.)doc");
    m.def("version", &version,
          R"doc(version() -> VersionInfo

The library's version record: major, minor, patch, revision, target, name,
version (the text, e.g. "2022.1.0 (r0xc8d62893)") and build_date.)doc");
    add_models(m.ptr());

    version_info_type = py::module_::import("collections")
                            .attr("namedtuple")("VersionInfo", "major minor patch revision target name version build_date",
                                                py::arg("module") = "qaleh4")
                            .release();
    version_info_type.attr("__doc__") = "The library's version record, as qaleh4.version() returns it.";
    m.attr("VersionInfo") = version_info_type;
    // The release as packaging tools spell it, "2022.1.0".
    {
        const VersionRecord* r = qaleGetLibVersion();
        m.attr("__version__") =
            std::to_string(r->major) + "." + std::to_string(r->minor) + "." + std::to_string(r->patch);
    }

    // The polynomials of the standard members, from the catalogue.
    m.attr("CRC16_POLY") = catalogue::kCrcs[kCrc16].poly;
    m.attr("CRC24A_POLY") = catalogue::kCrcs[kCrc24a].poly;
    m.attr("CRC24B_POLY") = catalogue::kCrcs[kCrc24b].poly;
    m.attr("CRC24C_POLY") = catalogue::kCrcs[kCrc24c].poly;
    // The generators of TS 38.212 5.1 and TS 36.212 5.1.1.
    m.attr("GCRC6") = QAL_GCRC6;
    m.attr("GCRC11") = QAL_GCRC11;
    m.attr("GCRC16") = QAL_GCRC16;
    m.attr("GCRC24A") = QAL_GCRC24A;
    m.attr("GCRC24B") = QAL_GCRC24B;
    m.attr("GCRC24C") = QAL_GCRC24C;
    m.attr("GCRC8") = QAL_GCRC8;

    // The catalogue's rows (name, width, poly, init, check), for tests that
    // go over every CRC the library states a check value for.
    py::list rows;
    for (const catalogue::Crc& r : catalogue::kCrcs) rows.append(py::make_tuple(r.name, r.width, r.poly, r.init, r.check));
    m.attr("_catalogue") = py::tuple(rows);
}

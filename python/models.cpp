// SPDX-License-Identifier: MIT
//
// The CRC models of qalcrc.h in the module: qaleh4.Crc, an object in the
// manner of hashlib's, and the functions checksum, checksum_rows,
// checksum_combine and models.
//
// A model is found by the str the caller passes: a dict maps each str seen
// (the catalogue's names and aliases in any case, and the notation
// "width=...,poly=...") to its slot, a QalCrc initialised on its first use
// and kept for the life of the process, so that a call with a name costs one
// dict lookup and makes no Python object on the way.  The slots are made
// and read with the GIL held; the library reads a slot without it, and a
// slot never moves or changes once made.
#include <pybind11/numpy.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "binding.hpp"
#include "models.hpp"
#include "qalcrc.h"
#include "qalcrc_models.hpp"

namespace qaleh4_python {
namespace {

namespace models = qalcrc::models;
using qal::catalogue::kModelCount;
using qal::catalogue::kModels;

// One model ready to run.
struct Slot {
    QalCrc crc;
    uint32_t width;
};

// The slots: the catalogue's models first (made on first use), then the
// callers' own models, up to kMaxOwnSlots of them; past that, a model of a
// caller's own is made for the call (or the object) alone.  Never freed: a
// thread that runs a CRC without the GIL while the interpreter exits must
// not find its model gone.
constexpr size_t kMaxOwnSlots = 1024;
std::vector<Slot*>& slots() {
    static auto* s = new std::vector<Slot*>(kModelCount, nullptr);
    return *s;
}
// str -> (slot index, the model's name as the module gives it); at most
// kMaxNames spellings are kept.
PyObject* g_names = nullptr;
constexpr Py_ssize_t kMaxNames = 4096;
PyTypeObject* g_crc_type = nullptr;

const Slot& catalogue_slot(size_t i) {
    Slot*& s = slots()[i];
    if (s == nullptr) {
        auto made = std::make_unique<Slot>();
        qalCrcInit(&made->crc, &kModels[i]);  // a row of the table: accepted (the table's own checks)
        made->width = kModels[i].width;
        s = made.release();
    }
    return *s;
}

// A model found: where it is, its width and its name (borrowed from the
// cache, or held by `keep` where the cache has no room).  `in_slot`: the
// model is a slot of the cache, otherwise the caller's `spare`.
struct Found {
    const QalCrc* crc = nullptr;
    uint32_t width = 0;
    PyObject* name = nullptr;
    py::object keep;
    bool in_slot = true;
};

std::string text_of(PyObject* s) {
    Py_ssize_t n = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(s, &n);
    if (utf8 == nullptr) throw py::error_already_set();
    return std::string(utf8, size_t(n));
}

// Keeps key -> (slot, name) when there is room.
void remember(PyObject* key, size_t slot, PyObject* name) {
    if (PyDict_GET_SIZE(g_names) >= kMaxNames) return;
    const py::object entry = py::make_tuple(slot, py::handle(name));
    if (PyDict_SetItem(g_names, key, entry.ptr()) != 0) throw py::error_already_set();
}

Found cached(PyObject* entry) {
    const size_t i = PyLong_AsSize_t(PyTuple_GET_ITEM(entry, 0));
    const Slot& s = *slots()[i];
    return {&s.crc, s.width, PyTuple_GET_ITEM(entry, 1), {}, true};
}

// A model's check= of the notation, when it has one, is its CRC of
// "123456789".
void verify_check(const models::Spec& spec, const QalCrc* crc, const py::str& name) {
    if (!spec.has_check) return;
    uint64_t v = 0;
    qalCrcCompute(crc, "123456789", 9, &v);
    if (v != spec.check) {
        throw py::value_error("check=" + models::hex(spec.check) + " is not this model's check value: its CRC of "
                              "\"123456789\" is " + models::hex(v) + " (" + name.cast<std::string>() + ")");
    }
}

// The model of a caller's parameters (`check`, when given, the CRC of
// "123456789" it must give), named by its notation; `key`, when not null,
// is the str it was asked by.  `spare` serves when the slots are full.
Found own_model(const models::Spec& spec, PyObject* key, Slot& spare) {
    const py::str name(models::spec_text(spec.params));
    if (PyObject* hit = PyDict_GetItemWithError(g_names, name.ptr())) {
        const Found f = cached(hit);
        verify_check(spec, f.crc, name);
        if (key != nullptr) remember(key, PyLong_AsSize_t(PyTuple_GET_ITEM(hit, 0)), PyTuple_GET_ITEM(hit, 1));
        return f;
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    auto made = std::make_unique<Slot>();
    if (qalCrcInit(&made->crc, &spec.params) != crcOk) {
        // The parameters were checked (models::problem) before.
        throw py::value_error("qalCrcInit refused " + name.cast<std::string>());
    }
    made->width = spec.params.width;
    verify_check(spec, &made->crc, name);
    if (slots().size() >= kModelCount + kMaxOwnSlots) {
        spare = *made;
        return {&spare.crc, spare.width, name.ptr(), name, false};
    }
    slots().push_back(made.release());
    const size_t i = slots().size() - 1;
    remember(name.ptr(), i, name.ptr());
    if (key != nullptr) remember(key, i, name.ptr());
    return {&slots()[i]->crc, slots()[i]->width, name.ptr(), name, true};
}

[[noreturn]] void unknown_name(const std::string& text) {
    throw py::value_error("no CRC model named '" + text + "' in the catalogue; the closest: " +
                          models::closest_names(text) + " (qaleh4.models() lists them all)");
}

// The model a str names: a name or alias of the catalogue (letters in any
// case), or a model in the notation "width=16,poly=0x8005,...".
Found by_name(PyObject* key, Slot& spare) {
    if (PyObject* hit = PyDict_GetItemWithError(g_names, key)) return cached(hit);
    if (PyErr_Occurred()) throw py::error_already_set();
    const std::string text = text_of(key);
    if (models::is_spec(text)) {
        models::Spec spec;
        std::string error;
        if (!models::parse_spec(text, spec, error)) throw py::value_error("model '" + text + "': " + error);
        return own_model(spec, key, spare);
    }
    // A NUL inside would end the name early for the catalogue's lookup.
    const models::Named n = text.find('\0') == std::string::npos ? models::find_named(text.c_str()) : models::Named{};
    if (n.model < 0) unknown_name(text);
    catalogue_slot(size_t(n.model));
    const py::str name(n.spelling);
    remember(key, size_t(n.model), name.ptr());
    const Slot& s = *slots()[size_t(n.model)];
    return {&s.crc, s.width, name.ptr(), name, true};
}

// ---- qaleh4.Crc ----------------------------------------------------------

struct CrcObject {
    PyObject_HEAD
    const QalCrc* model;  // a slot, or `own`
    QalCrc* own;          // the object's own model (when the slots were full), or null
    PyObject* name;
    uint64_t state;       // the register between updates (qalCrcUpdate's)
    uint32_t width;
    // Made by the first update long enough to run without the GIL: from
    // then on every use of `state` takes it, as hashlib's objects do, so
    // that threads sharing an object update it one at a time.
    PyThread_type_lock lock;
};

CrcObject* as_crc(PyObject* o) { return reinterpret_cast<CrcObject*>(o); }

// Holds the object's lock, if it has one, for the life of this object;
// waits for it without the GIL.
class Locked {
public:
    explicit Locked(CrcObject* c) : lock_(c->lock) {
        if (lock_ != nullptr && !PyThread_acquire_lock(lock_, NOWAIT_LOCK)) {
            Py_BEGIN_ALLOW_THREADS
            PyThread_acquire_lock(lock_, WAIT_LOCK);
            Py_END_ALLOW_THREADS
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() {
        if (lock_ != nullptr) PyThread_release_lock(lock_);
    }

private:
    PyThread_type_lock lock_;
};

// The model of a name or a Crc, for the functions' first argument.
Found model_of(PyObject* o, const char* arg, Slot& spare) {
    if (PyUnicode_Check(o)) return by_name(o, spare);
    if (Py_IS_TYPE(o, g_crc_type)) {
        CrcObject* c = as_crc(o);
        return {c->model, c->width, c->name, {}, c->own == nullptr};
    }
    throw py::type_error(std::string(arg) + " must be a CRC model's name (str, e.g. \"CRC-32C\") or a qaleh4.Crc, not " +
                         type_name(o));
}

std::string range_of(uint32_t width) { return "0.." + models::hex(models::width_mask(width)) + " for width " + std::to_string(width); }

// A new object of the model, at its start.
PyObject* new_crc(PyTypeObject* type, const Found& f) {
    PyObject* o = type->tp_alloc(type, 0);
    if (o == nullptr) throw py::error_already_set();
    CrcObject* c = as_crc(o);
    c->own = nullptr;
    c->lock = nullptr;
    c->model = f.crc;
    if (!f.in_slot) {
        // Not a slot of the cache: the object keeps a copy of its own.
        c->own = static_cast<QalCrc*>(PyMem_Malloc(sizeof(QalCrc)));
        if (c->own == nullptr) {
            Py_DECREF(o);
            throw std::bad_alloc();
        }
        std::memcpy(c->own, f.crc, sizeof(QalCrc));
        c->model = c->own;
    }
    c->width = f.width;
    c->name = Py_NewRef(f.name);
    c->state = qalCrcStart(c->model);
    return o;
}

void crc_update(CrcObject* c, PyObject* data) {
    const Buffer buf(data, "data", false);
    if (buf.size() >= kReleaseBytes) {
        if (c->lock == nullptr && (c->lock = PyThread_allocate_lock()) == nullptr) throw std::bad_alloc();
        Py_BEGIN_ALLOW_THREADS
        PyThread_acquire_lock(c->lock, WAIT_LOCK);
        qalCrcUpdate(c->model, &c->state, buf.data(), buf.size());
        PyThread_release_lock(c->lock);
        Py_END_ALLOW_THREADS
        return;
    }
    const Locked held(c);
    qalCrcUpdate(c->model, &c->state, buf.data(), buf.size());
}

uint64_t crc_value(CrcObject* c) {
    const Locked held(c);
    return qalCrcFinish(c->model, c->state);
}

size_t digest_size(const CrcObject* c) { return (c->width + 7) / 8; }

PyObject* crc_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    return guard([&]() -> PyObject* {
        static const char* kw[] = {"name", "data", "width", "poly", "init", "refin", "refout", "xorout", nullptr};
        PyObject *name = nullptr, *data = nullptr, *width = nullptr, *poly = nullptr, *init = nullptr,
                 *refin = nullptr, *refout = nullptr, *xorout = nullptr;
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|OO$OOOOOO:Crc", const_cast<char**>(kw), &name, &data, &width,
                                         &poly, &init, &refin, &refout, &xorout)) {
            throw py::error_already_set();
        }
        const bool params = width || poly || init || refin || refout || xorout;
        if (name != nullptr && name != Py_None && params) {
            throw py::type_error("Crc() takes a model's name or its parameters (width=, poly=, ...), not both");
        }
        Slot spare;
        Found f;
        if (name != nullptr && name != Py_None) {
            f = model_of(name, "name", spare);
        } else if (width == nullptr || poly == nullptr) {
            throw py::type_error("Crc() needs a model: a name of the catalogue (\"CRC-32C\"; qaleh4.models() lists "
                                 "them) or width= and poly= (and init=, refin=, refout=, xorout= when not 0)");
        } else {
            models::Spec spec;
            QalCrcParams& p = spec.params;
            const std::string any = "0..0xFFFFFFFFFFFFFFFF";
            p.width = uint32_t(int_arg(width, "width", 1, 64));
            p.poly = uint_arg(poly, "poly", 0, UINT64_MAX, any);
            p.init = init ? uint_arg(init, "init", 0, UINT64_MAX, any) : 0;
            p.refin = refin ? uint32_t(int_arg(refin, "refin", 0, 1)) : 0;
            p.refout = refout ? uint32_t(int_arg(refout, "refout", 0, 1)) : 0;
            p.xorout = xorout ? uint_arg(xorout, "xorout", 0, UINT64_MAX, any) : 0;
            if (const models::Problem pr = models::problem(p); pr.param != nullptr) {
                throw py::value_error(std::string(pr.param) + " must be " + pr.range + ", got " + models::hex(pr.value) +
                                      (pr.note.empty() ? "" : " (" + pr.note + ")"));
            }
            f = own_model(spec, nullptr, spare);
        }
        PyObject* o = new_crc(type, f);
        if (data != nullptr && data != Py_None) {
            try {
                crc_update(as_crc(o), data);
            } catch (...) {
                Py_DECREF(o);
                throw;
            }
        }
        return o;
    });
}

void crc_dealloc(PyObject* o) {
    CrcObject* c = as_crc(o);
    PyTypeObject* type = Py_TYPE(o);
    if (c->lock != nullptr) PyThread_free_lock(c->lock);
    PyMem_Free(c->own);
    Py_XDECREF(c->name);
    type->tp_free(o);
    Py_DECREF(type);  // a heap type: each instance holds a reference to it
}

PyObject* crc_update_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        static const char* const names[] = {"data"};
        PyObject* a[1];
        if (nargs == 1 && kwnames == nullptr) {
            a[0] = args[0];
        } else {
            take_args("update", names, 1, 1, args, nargs, kwnames, a);
        }
        crc_update(as_crc(self), a[0]);
        Py_RETURN_NONE;
    });
}

PyObject* crc_digest(PyObject* self, PyObject*) {
    return guard([&] {
        CrcObject* c = as_crc(self);
        const uint64_t v = crc_value(c);
        const size_t n = digest_size(c);
        unsigned char out[8];
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(v >> (8 * (n - 1 - i)));
        return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(out), Py_ssize_t(n));
    });
}

PyObject* crc_hexdigest(PyObject* self, PyObject*) {
    return guard([&] {
        CrcObject* c = as_crc(self);
        char text[20];
        std::snprintf(text, sizeof text, "%0*llx", int(2 * digest_size(c)), static_cast<unsigned long long>(crc_value(c)));
        return PyUnicode_FromString(text);
    });
}

PyObject* crc_copy(PyObject* self, PyObject*) {
    return guard([&] {
        CrcObject* c = as_crc(self);
        // The copy shares the model's slot, or copies the model it owns.
        const Found f{c->model, c->width, c->name, {}, c->own == nullptr};
        PyObject* o = new_crc(Py_TYPE(self), f);
        const Locked held(c);
        as_crc(o)->state = c->state;
        return o;
    });
}

PyObject* crc_get_value(PyObject* self, void*) {
    return guard([&] { return PyLong_FromUnsignedLongLong(crc_value(as_crc(self))); });
}
PyObject* crc_get_name(PyObject* self, void*) { return Py_NewRef(as_crc(self)->name); }
PyObject* crc_get_width(PyObject* self, void*) { return PyLong_FromUnsignedLong(as_crc(self)->width); }
PyObject* crc_get_digest_size(PyObject* self, void*) { return PyLong_FromSize_t(digest_size(as_crc(self))); }

PyObject* crc_repr(PyObject* self) {
    return guard([&] {
        CrcObject* c = as_crc(self);
        char value[24];
        std::snprintf(value, sizeof value, "0x%0*llX", models::digits_of(c->width),
                      static_cast<unsigned long long>(crc_value(c)));
        return PyUnicode_FromFormat("<qaleh4.Crc %U, value %s>", c->name, value);
    });
}

PyMethodDef kCrcMethods[] = {
    {"update", fast(&crc_update_method), kFast,
     "update(data) -> None\n\nFeeds the bytes of `data` (any C-contiguous buffer, as its bytes) to the CRC.\n"
     "From a few KiB on the GIL is released; an object shared by threads is\nupdated by one at a time."},
    {"digest", crc_digest, METH_NOARGS,
     "digest() -> bytes\n\nThe CRC so far, big-endian, in digest_size = ceil(width / 8) bytes."},
    {"hexdigest", crc_hexdigest, METH_NOARGS,
     "hexdigest() -> str\n\nThe digest as 2 * digest_size lower-case hexadecimal digits."},
    {"copy", crc_copy, METH_NOARGS, "copy() -> Crc\n\nA new object of the same model and the same CRC so far."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef kCrcGetters[] = {
    {"value", crc_get_value, nullptr, "The CRC of everything fed so far, as an int.", nullptr},
    {"name", crc_get_name, nullptr,
     "The model's name: the catalogue's spelling of the name or alias it was made with, or the notation "
     "\"width=...,poly=...,init=...,refin=...,refout=...,xorout=...\" of a model of its own.",
     nullptr},
    {"width", crc_get_width, nullptr, "The model's width in bits, 1 to 64.", nullptr},
    {"digest_size", crc_get_digest_size, nullptr, "The bytes of digest(): ceil(width / 8).", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

const char kCrcDoc[] = R"doc(Crc(name, data=None) or Crc(*, width, poly, init=0, refin=False, refout=False, xorout=0)

A CRC model and a CRC running over it, in the manner of hashlib's objects:
update(data) over any number of pieces, then digest(), hexdigest() or value.

`name` is a name or alias of the catalogue (qaleh4.models()), letters in any
case: "CRC-32", "crc-32c", "CRC-64/XZ", "MODBUS"; or a model written as
"width=16,poly=0x8005,init=0xFFFF,refin=1,refout=1,xorout=0" (the notation of
the published catalogue; check= is verified, residue= and name= are not
used); or another Crc, whose model it takes.  The keyword form gives a model
of its own: width 1 to 64, poly without its x^width term, init and xorout
below 2**width, refin and refout bools.  `data`, when given, is fed at once:

    qaleh4.Crc("CRC-32C", b"123456789").value == 0xE3069283

An unknown name raises ValueError naming the closest names of the
catalogue; a parameter out of range ValueError naming it and its range.)doc";

PyType_Slot kCrcSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(&crc_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(&crc_dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(&crc_repr)},
    {Py_tp_methods, kCrcMethods},
    {Py_tp_getset, kCrcGetters},
    {Py_tp_doc, const_cast<char*>(kCrcDoc)},
    {0, nullptr},
};

PyType_Spec kCrcSpec = {"qaleh4.Crc", sizeof(CrcObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, kCrcSlots};

// ---- Functions -----------------------------------------------------------

PyObject* checksum(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        static const char* const names[] = {"name_or_crc", "data"};
        PyObject* a[2];
        if (nargs == 2 && kwnames == nullptr) {
            a[0] = args[0];
            a[1] = args[1];
        } else {
            take_args("checksum", names, 2, 2, args, nargs, kwnames, a);
        }
        Slot spare;
        const Found f = model_of(a[0], "name_or_crc", spare);
        const Buffer buf(a[1], "data", false);
        uint64_t crc = 0;
        {
            const MaybeRelease unlocked(buf.size());
            qalCrcCompute(f.crc, buf.data(), buf.size(), &crc);
        }
        return PyLong_FromUnsignedLongLong(crc);
    });
}

PyObject* checksum_rows(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        static const char* const names[] = {"name_or_crc", "array2d"};
        PyObject* a[2];
        take_args("checksum_rows", names, 2, 2, args, nargs, kwnames, a);
        Slot spare;
        const Found f = model_of(a[0], "name_or_crc", spare);
        PyObject* arr = a[1];
        if (!PyObject_CheckBuffer(arr)) {
            throw py::type_error("array2d must be a 2-D numpy array of uint8 (a message a row), not " + type_name(arr));
        }
        Py_buffer v;
        if (PyObject_GetBuffer(arr, &v, PyBUF_RECORDS_RO) != 0) {
            PyErr_Clear();
            throw py::type_error("array2d does not export a readable buffer: " + type_name(arr));
        }
        const std::unique_ptr<Py_buffer, void (*)(Py_buffer*)> hold(&v, PyBuffer_Release);
        if (v.ndim != 2) {
            throw py::value_error("array2d must have 2 dimensions (a message a row), not " + std::to_string(v.ndim) +
                                  (v.ndim == 1 ? ": for one message, checksum(name_or_crc, data)" : ""));
        }
        if (v.itemsize != 1) {
            throw py::type_error("array2d must hold bytes (uint8), not items of " + std::to_string(v.itemsize) +
                                 " bytes (format '" + (v.format ? v.format : "B") +
                                 "'): array2d.view(numpy.uint8) makes each row its bytes");
        }
        const Py_ssize_t rows = v.shape[0], k = v.shape[1];
        if (k > 1 && v.strides[1] != 1) {
            throw py::value_error("array2d's rows must each be contiguous (take a copy, e.g. numpy.ascontiguousarray)");
        }
        py::array_t<uint64_t> out(rows);
        uint64_t* crcs = out.mutable_data();
        const auto* base = static_cast<const uint8_t*>(v.buf);
        {
            const MaybeRelease unlocked(size_t(rows) * size_t(k));
            for (Py_ssize_t r = 0; r < rows; ++r) qalCrcCompute(f.crc, base + r * v.strides[0], size_t(k), &crcs[r]);
        }
        return out.release().ptr();
    });
}

PyObject* checksum_combine(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&] {
        static const char* const names[] = {"name_or_crc", "crc_a", "crc_b", "len_b"};
        PyObject* a[4];
        take_args("checksum_combine", names, 4, 4, args, nargs, kwnames, a);
        Slot spare;
        const Found f = model_of(a[0], "name_or_crc", spare);
        const uint64_t mask = models::width_mask(f.width);
        const uint64_t crc_a = uint_arg(a[1], "crc_a", 0, mask, range_of(f.width));
        const uint64_t crc_b = uint_arg(a[2], "crc_b", 0, mask, range_of(f.width));
        const uint64_t len_b = uint_arg(a[3], "len_b", 0, UINT64_MAX, "0..2**64-1");
        return PyLong_FromUnsignedLongLong(qalCrcCombine(f.crc, crc_a, crc_b, len_b));
    });
}

// The catalogue as a tuple of CrcModel, made on the first call.
py::handle g_model_type;
py::handle g_models;

PyObject* list_models(PyObject*, PyObject*) {
    return guard([&] {
        if (!g_models) {
            py::list all;
            for (size_t i = 0; i < kModelCount; ++i) {
                const QalCrcParams& m = kModels[i];
                py::list aliases;
                for (const auto& a : qal::catalogue::kAliases) {
                    if (qal::catalogue::same_name(a.name, m.name)) aliases.append(a.alias);
                }
                all.append(g_model_type(m.name, m.width, m.poly, m.init, bool(m.refin), bool(m.refout), m.xorout,
                                        m.check, m.residue, py::tuple(aliases)));
            }
            g_models = py::tuple(all).release();
        }
        return Py_NewRef(g_models.ptr());
    });
}


PyMethodDef kFunctions[] = {
    {"checksum", fast(&checksum), kFast,
     R"doc(checksum(name_or_crc, data) -> int

The CRC of the bytes of `data` (any C-contiguous buffer) for a model of the
catalogue by name or alias (letters in any case), a model written as
"width=...,poly=...", or the model of a Crc (whose own CRC so far it does not
touch):

    checksum("CRC-32", b"123456789") == 0xCBF43926 == zlib.crc32(b"123456789")
    checksum("CRC-16/MODBUS", b"123456789") == 0x4B37

A name is looked up once and its model kept, so a call costs one lookup.
Unknown names raise ValueError naming the closest ones.)doc"},
    {"checksum_rows", fast(&checksum_rows), kFast,
     R"doc(checksum_rows(name_or_crc, array2d) -> numpy.ndarray

The CRC of every row of a 2-D array of bytes (uint8, shape (rows, k), each
row contiguous) in one call without the GIL: a numpy uint64 array of shape
(rows,), element i the checksum of row i.)doc"},
    {"checksum_combine", fast(&checksum_combine), kFast,
     R"doc(checksum_combine(name_or_crc, crc_a, crc_b, len_b) -> int

The CRC of a message A followed by a message B of len_b bytes, from the
CRCs of A and of B alone (as checksum gives them), in time logarithmic in
len_b:

    checksum_combine(m, checksum(m, a), checksum(m, b), len(b)) == checksum(m, a + b))doc"},
    {"models", list_models, METH_NOARGS,
     R"doc(models() -> tuple[CrcModel, ...]

Every model of the catalogue, in its order (width, then name): name, width,
poly, init, refin, refout, xorout, check (the CRC of "123456789"), residue
and aliases (the other names it is known by).)doc"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

void add_models(PyObject* module) {
    g_names = PyDict_New();
    if (g_names == nullptr) throw py::error_already_set();
    g_crc_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kCrcSpec));
    if (g_crc_type == nullptr) throw py::error_already_set();
    // The module holds a reference, and so does g_crc_type, for the life of
    // the process.
    if (PyModule_AddObjectRef(module, "Crc", reinterpret_cast<PyObject*>(g_crc_type)) != 0) {
        throw py::error_already_set();
    }
    if (PyModule_AddFunctions(module, kFunctions) != 0) throw py::error_already_set();
    g_model_type = py::module_::import("collections")
                       .attr("namedtuple")("CrcModel", "name width poly init refin refout xorout check residue aliases",
                                           py::arg("module") = "qaleh4")
                       .release();
    g_model_type.attr("__doc__") = "A model of the catalogue, as qaleh4.models() lists it.";
    py::handle(module).attr("CrcModel") = g_model_type;
}

}  // namespace qaleh4_python

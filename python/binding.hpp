// SPDX-License-Identifier: MIT
//
// What the module's functions share: the call convention of its fast
// functions (METH_FASTCALL: the arguments as an array, no tuple or dict
// made), their arguments (ints, buffers) checked with messages that name
// the argument, and the GIL given up for long work.
//
// A function of the module is written as plain C++ that throws the
// exceptions of pybind11 (py::type_error, py::value_error, or
// py::error_already_set once Python's error indicator is set); guard()
// turns them into the Python exception at the function's edge.  pybind11
// also defines the module and the two functions where its own call costs
// nothing beside the work (bit_crc_unpacked, version): the module's hot
// calls go through none of its dispatch, whose argument conversion costs
// about a hundred nanoseconds a call.
#ifndef QALEH4_PYTHON_BINDING_HPP
#define QALEH4_PYTHON_BINDING_HPP

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

namespace qaleh4_python {

namespace py = pybind11;

// From this many bytes on, a CRC (some hundreds of nanoseconds) is worth
// giving up the GIL for, so that other threads run meanwhile; below, giving
// it up and taking it back (tens of nanoseconds alone, far more when other
// threads want it) would cost more than the CRC itself.
constexpr size_t kReleaseBytes = 4096;

// Runs a function's body; an exception it throws becomes the Python
// exception, and the function returns null.
template <class Body>
PyObject* guard(Body&& body) noexcept {
    try {
        return body();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    return nullptr;
}

// The arguments of a METH_FASTCALL | METH_KEYWORDS call, by position and by
// keyword, into out[] in the order of names[] (those not given null): at most
// `positional` of them by position, the first `required` needed.  The
// refusals are worded as Python words its own.
template <size_t N>
void take_args(const char* fn, const char* const (&names)[N], size_t required, size_t positional,
               PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject* (&out)[N]) {
    if (size_t(nargs) > positional) {
        throw py::type_error(std::string(fn) + "() takes at most " + std::to_string(positional) +
                             " positional argument" + (positional == 1 ? "" : "s") + " (" + std::to_string(nargs) +
                             " given)");
    }
    for (size_t i = 0; i < N; ++i) out[i] = i < size_t(nargs) ? args[i] : nullptr;
    const Py_ssize_t nkw = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        size_t j = 0;
        while (j < N && PyUnicode_CompareWithASCIIString(key, names[j]) != 0) ++j;
        if (j == N) {
            throw py::type_error(std::string(fn) + "() got an unexpected keyword argument '" +
                                 py::str(key).cast<std::string>() + "'");
        }
        if (out[j] != nullptr) {
            throw py::type_error(std::string(fn) + "() got multiple values for argument '" + names[j] + "'");
        }
        out[j] = args[nargs + k];
    }
    for (size_t i = 0; i < required; ++i) {
        if (out[i] == nullptr) {
            throw py::type_error(std::string(fn) + "() missing required argument '" + names[i] + "' (pos " +
                                 std::to_string(i + 1) + ")");
        }
    }
}

// A function of the fast convention as a PyMethodDef takes it, and the
// flags that say so.
template <class F>
PyCFunction fast(F f) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}
constexpr int kFast = METH_FASTCALL | METH_KEYWORDS;

inline std::string type_name(PyObject* o) { return Py_TYPE(o)->tp_name; }

// An int, or anything that stands for one (operator.index: numpy's integer
// scalars), in [lo, hi]; otherwise TypeError / ValueError naming the
// argument and the range.
int64_t int_arg(PyObject* o, const char* name, int64_t lo, int64_t hi);
// The same over unsigned 64-bit values, the range written as `range`
// ("0..0xFFFF for width 16").
uint64_t uint_arg(PyObject* o, const char* name, uint64_t lo, uint64_t hi, const std::string& range);

// The bytes of an object with the buffer protocol, C-contiguous, held for
// the life of this object.  Any item type counts as its bytes (as in zlib
// and hashlib).  An exact bytes object is read as it is, with no buffer
// taken: it cannot change, and the caller holds it for the call.
class Buffer {
public:
    Buffer(PyObject* obj, const char* name, bool writable) {
        if (!writable && PyBytes_CheckExact(obj)) {
            data_ = reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(obj));
            size_ = size_t(PyBytes_GET_SIZE(obj));
            return;
        }
        take(obj, name, writable);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() {
        if (held_) PyBuffer_Release(&view_);
    }

    const uint8_t* data() const { return data_; }
    uint8_t* wdata() const { return data_; }
    size_t size() const { return size_; }

private:
    void take(PyObject* obj, const char* name, bool writable);
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool held_ = false;
    Py_buffer view_;
};

// Gives up the GIL for the life of this object when `work` bytes are worth
// it (and when the GIL is held at all: pybind11's own release may have come
// first).
class MaybeRelease {
public:
    explicit MaybeRelease(size_t work) {
        if (work >= kReleaseBytes && PyGILState_Check()) state_ = PyEval_SaveThread();
    }
    MaybeRelease(const MaybeRelease&) = delete;
    MaybeRelease& operator=(const MaybeRelease&) = delete;
    ~MaybeRelease() {
        if (state_ != nullptr) PyEval_RestoreThread(state_);
    }

private:
    PyThreadState* state_ = nullptr;
};

// The module's CRC models: qaleh4.Crc, checksum, checksum_rows,
// checksum_combine and models (models.cpp), added to the module at import.
void add_models(PyObject* module);

}  // namespace qaleh4_python

#endif  // QALEH4_PYTHON_BINDING_HPP

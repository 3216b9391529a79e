// SPDX-License-Identifier: MIT
#include "inputs.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#  include <io.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

#include "output.hpp"

namespace qalcrc {

Bytes::~Bytes() {
#if !defined(_WIN32)
    if (map_ != nullptr) munmap(map_, map_len_);
#endif
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

// Hex digits in pairs; blanks between bytes are allowed.  Returns an error
// text, or null.
const char* parse_hex(const std::string& text, std::vector<uint8_t>& out) {
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ':' || c == '_') {
            if (high >= 0) return "a byte is split by a blank";
            continue;
        }
        const int v = hex_value(c);
        if (v < 0) return "not a hexadecimal digit";
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) return "odd number of hexadecimal digits";
    return nullptr;
}

bool read_stream(int fd, std::vector<uint8_t>& out) {
    uint8_t buf[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.insert(out.end(), buf, buf + got);
    }
}

// Loads a file in one pass: a regular file is mapped (except on Windows),
// anything else (a pipe, standard input) is read into memory.  Returns an
// error text, or null.
const char* load_file(const std::string& path, Bytes& bytes) {
    const bool is_stdin = path == "-";
#if defined(_WIN32)
    // Bytes, not text: no CR LF translation, no end of file at Ctrl-Z.
    const int flags = O_RDONLY | O_BINARY;
    if (is_stdin) _setmode(0, O_BINARY);
#else
    const int flags = O_RDONLY;
#endif
    const int fd = is_stdin ? 0 : open(path.c_str(), flags);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    const char* err = nullptr;
#if !defined(_WIN32)
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            err = std::strerror(errno);
        } else {
            bytes.map_ = p;
            bytes.map_len_ = size_t(st.st_size);
        }
    } else
#endif
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        err = "is a directory";
    } else if (!read_stream(fd, bytes.held_)) {
        err = std::strerror(errno);
    }
    if (!is_stdin) close(fd);
    return err;
}

}  // namespace

std::string display_name(const Input& in) {
    switch (in.kind) {
        case Input::Hex: return "hex:" + in.value;
        case Input::Text: return "\"" + in.value + "\"";
        case Input::File: return in.value == "-" ? "(stdin)" : in.value;
    }
    return in.value;
}

bool load_input(const Input& in, Bytes& bytes) {
    const char* err = nullptr;
    switch (in.kind) {
        case Input::File: err = load_file(in.value, bytes); break;
        case Input::Hex: err = parse_hex(in.value, bytes.held_); break;
        case Input::Text: bytes.held_.assign(in.value.begin(), in.value.end()); break;
    }
    const std::string name = display_name(in);
    if (err != nullptr) {
        complain("%s: %s", name.c_str(), err);
        return false;
    }
    if (bytes.size() == 0) {
        complain("%s: empty input (a CRC needs at least one byte)", name.c_str());
        return false;
    }
    if (bytes.size() > size_t(INT32_MAX)) {
        complain("%s: too large (at most %d bytes per call)", name.c_str(), INT32_MAX);
        return false;
    }
    return true;
}

}  // namespace qalcrc

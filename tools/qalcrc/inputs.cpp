// SPDX-License-Identifier: MIT
#include "inputs.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#if defined(_WIN32)
#  include <io.h>
#else
#  include <unistd.h>
#endif

#include "output.hpp"

namespace qalcrc {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string display_name(const Input& in) {
    switch (in.kind) {
        case Input::Hex: return "hex:" + in.value;
        case Input::Text: return "\"" + in.value + "\"";
        case Input::File: return in.value == "-" ? "(stdin)" : in.value;
    }
    return in.value;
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

// Bytes held in memory (a hex string, a text), handed over in chunks like a
// file's, so that every input reaches the CRCs the same way.
int64_t hand_over(const uint8_t* p, size_t len, uint64_t limit, const Sink& sink) {
    len = size_t(std::min<uint64_t>(len, limit));
    for (size_t done = 0; done < len; done += kChunkBytes) sink(p + done, std::min(kChunkBytes, len - done));
    return int64_t(len);
}

// Reads until `want` bytes are in or the input ends; a short count with
// err 0 is the end.  Full chunks keep the chunk boundaries at the same
// offsets whatever a pipe delivers per read.
size_t fill(int fd, uint8_t* buf, size_t want, int& err) {
    size_t have = 0;
    while (have < want) {
#if defined(_WIN32)
        const int got = _read(fd, buf + have, unsigned(want - have));
#else
        const ssize_t got = read(fd, buf + have, want - have);
#endif
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        have += size_t(got);
    }
    return have;
}

// One buffer for every file, allocated at the first.
uint8_t* chunk_buffer() {
    static const std::unique_ptr<uint8_t[]> buf(new uint8_t[kChunkBytes]);
    return buf.get();
}

int64_t read_file(const std::string& path, uint64_t limit, Progress& progress, const Sink& sink, int& err) {
    const bool is_stdin = path == "-";
#if defined(_WIN32)
    // Bytes, not text: no CR LF translation, no end of file at Ctrl-Z.
    const int fd = is_stdin ? 0 : _open(path.c_str(), _O_RDONLY | _O_BINARY);
    if (is_stdin) _setmode(0, _O_BINARY);
#else
    const int fd = is_stdin ? 0 : open(path.c_str(), O_RDONLY);
#endif
    if (fd < 0) {
        err = errno;
        return -1;
    }
    // A regular file's size tells the progress line how far it is; a file
    // that changes size meanwhile is still read to where its end is.
#if defined(_WIN32)
    struct _stat64 st;
    if (_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG) {
#else
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
#endif
        progress.expect(std::min<uint64_t>(uint64_t(st.st_size), limit));
    }
    uint8_t* buf = chunk_buffer();
    uint64_t done = 0;
    while (done < limit && err == 0) {
        const size_t want = size_t(std::min<uint64_t>(kChunkBytes, limit - done));
        const size_t got = fill(fd, buf, want, err);
        if (got > 0) sink(buf, got);
        done += got;
        progress.update(done);
        if (got < want) break;
    }
#if defined(_WIN32)
    if (!is_stdin) _close(fd);
#else
    if (!is_stdin) close(fd);
#endif
    return err == 0 ? int64_t(done) : -1;
}

}  // namespace

int64_t read_input(const Input& in, uint64_t limit, bool progress, const Sink& sink) {
    const std::string name = display_name(in);
    const char* why = nullptr;
    int64_t got = -1;
    switch (in.kind) {
        case Input::File: {
            Progress meter(name, progress);
            int err = 0;
            got = read_file(in.value, limit, meter, sink, err);
            if (got < 0) why = std::strerror(err);
            break;
        }
        case Input::Hex: {
            std::vector<uint8_t> bytes;
            why = parse_hex(in.value, bytes);
            if (why == nullptr) got = hand_over(bytes.data(), bytes.size(), limit, sink);
            break;
        }
        case Input::Text:
            got = hand_over(reinterpret_cast<const uint8_t*>(in.value.data()), in.value.size(), limit, sink);
            break;
    }
    if (why != nullptr) complain("%s: %s", name.c_str(), why);
    return got;
}

}  // namespace qalcrc

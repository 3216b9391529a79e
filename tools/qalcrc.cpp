// qalcrc: CRCs of files, hex strings and text from the command line, computed
// by the qaleh4 library.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#  include <io.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

#include "qaleh4.h"

namespace {

const char* g_prog = "qalcrc";

struct Member {
    const char* option;  // without the leading dashes
    const char* label;
    CrcStatus (*bytes)(const uint8_t*, int32_t, uint32_t*);
    int digits;          // hex digits of the CRC
};

const Member kMembers[] = {
    {"crc16", "CRC16", qalsCRC16_8u, 4},
    {"crc24a", "CRC24a", qalsCRC24a_8u, 6},
    {"crc24b", "CRC24b", qalsCRC24b_8u, 6},
    {"crc24c", "CRC24c", qalsCRC24c_8u, 6},
};
constexpr size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];

void usage(FILE* out) {
    std::fprintf(out,
        "usage: %s [MEMBER...] [INPUT...]\n"
        "\n"
        "Prints the CRC of each input, one line per input.\n"
        "\n"
        "Members (any number; default --all):\n"
        "  --crc16     CRC16, polynomial 0x11023 (x^16+x^12+x^5+x+1)\n"
        "  --crc24a    CRC24a, polynomial 0x1864CFB\n"
        "  --crc24b    CRC24b, polynomial 0x1800063\n"
        "  --crc24c    CRC24c, polynomial 0x1B2B117\n"
        "  --all       all four\n"
        "\n"
        "Inputs (in the order given; none means standard input):\n"
        "  FILE        the bytes of a file\n"
        "  -           standard input\n"
        "  --hex HEX   bytes written in hexadecimal, e.g. 313233 (blanks allowed)\n"
        "  --string S  the bytes of the text S\n"
        "\n"
        "  -h, --help  this text\n"
        "\n"
        "Examples:\n"
        "  %s --crc24a --string 123456789        CRC24a 0xCDE703  \"123456789\"\n"
        "  %s --all --hex '31 32 33 34 35 36 37 38 39'\n"
        "  %s --crc24c big.bin\n"
        "\n"
        "Exit status: 0 when every input was read and its CRC printed, 1 when an\n"
        "input could not be used, 2 for a usage error.\n",
        g_prog, g_prog, g_prog, g_prog);
}

[[noreturn]] void usage_error(const char* fmt, const char* arg) {
    std::fprintf(stderr, "%s: ", g_prog);
    std::fprintf(stderr, fmt, arg);
    std::fprintf(stderr, "\nTry '%s --help'.\n", g_prog);
    std::exit(2);
}

// An input: where its bytes come from and what to call it in the output.
struct Input {
    enum Kind { File, Hex, Text } kind;
    std::string value;
};

// Bytes of an input, mapped or held in memory.
class Bytes {
public:
    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes() {
#if !defined(_WIN32)
        if (map_ != nullptr) munmap(map_, map_len_);
#endif
    }
    const uint8_t* data() const { return map_ != nullptr ? static_cast<const uint8_t*>(map_) : held_.data(); }
    size_t size() const { return map_ != nullptr ? map_len_ : held_.size(); }

    std::vector<uint8_t> held_;
    void* map_ = nullptr;
    size_t map_len_ = 0;
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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

std::string display_name(const Input& in) {
    switch (in.kind) {
        case Input::Hex: return "hex:" + in.value;
        case Input::Text: return "\"" + in.value + "\"";
        case Input::File: return in.value == "-" ? "(stdin)" : in.value;
    }
    return in.value;
}

const char* status_text(CrcStatus s) {
    switch (s) {
        case crcOk: return "ok";
        case crcWarnNoOptPoly: return "computed without an optimized-polynomial record";
        case crcErrBadArg: return "the record is for another polynomial";
        case crcErrSize: return "length below 1";
        case crcErrNullPtr: return "null pointer";
        case crcErrBitOffset: return "negative bit offset";
        case crcErrPolyDegree: return "polynomial degree is not 8, 16, 24 or 32";
    }
    return "unknown status";
}

// Loads one input; prints why and returns false when it cannot be used.
bool load_input(const Input& in, Bytes& bytes) {
    const char* err = nullptr;
    switch (in.kind) {
        case Input::File: err = load_file(in.value, bytes); break;
        case Input::Hex: err = parse_hex(in.value, bytes.held_); break;
        case Input::Text: bytes.held_.assign(in.value.begin(), in.value.end()); break;
    }
    if (err != nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", g_prog, display_name(in).c_str(), err);
        return false;
    }
    if (bytes.size() == 0) {
        std::fprintf(stderr, "%s: %s: empty input (a CRC needs at least one byte)\n", g_prog,
                     display_name(in).c_str());
        return false;
    }
    if (bytes.size() > size_t(INT32_MAX)) {
        std::fprintf(stderr, "%s: %s: too large (at most %d bytes per call)\n", g_prog, display_name(in).c_str(),
                     INT32_MAX);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool chosen[kMemberCount] = {};
    bool any_member = false;
    std::vector<Input> inputs;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) usage_error("%s needs a value", what);
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        if (arg == "--all") {
            for (bool& c : chosen) c = true;
            any_member = true;
            continue;
        }
        if (arg == "--hex") {
            inputs.push_back({Input::Hex, value("--hex")});
            continue;
        }
        if (arg == "--string") {
            inputs.push_back({Input::Text, value("--string")});
            continue;
        }
        if (arg == "--") {
            for (++i; i < argc; ++i) inputs.push_back({Input::File, argv[i]});
            break;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            bool known = false;
            for (size_t m = 0; m < kMemberCount; ++m) {
                if (arg.compare(2, std::string::npos, kMembers[m].option) == 0) {
                    chosen[m] = known = any_member = true;
                }
            }
            if (!known) usage_error("unknown option '%s'", arg.c_str());
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') usage_error("unknown option '%s'", arg.c_str());
        inputs.push_back({Input::File, arg});
    }
    if (!any_member) {
        for (bool& c : chosen) c = true;
    }
    if (inputs.empty()) inputs.push_back({Input::File, "-"});

    int rc = 0;
    for (const Input& in : inputs) {
        Bytes bytes;
        if (!load_input(in, bytes)) {
            rc = 1;
            continue;
        }
        std::string line;
        for (size_t m = 0; m < kMemberCount; ++m) {
            if (!chosen[m]) continue;
            uint32_t crc = 0;
            const CrcStatus s = kMembers[m].bytes(bytes.data(), int32_t(bytes.size()), &crc);
            if (s != crcOk) {
                std::fprintf(stderr, "%s: %s: %s: %s\n", g_prog, display_name(in).c_str(), kMembers[m].label,
                             status_text(s));
                rc = 1;
                continue;
            }
            char field[48];
            std::snprintf(field, sizeof field, "%s 0x%0*X  ", kMembers[m].label, kMembers[m].digits, crc);
            line += field;
        }
        std::printf("%s%s\n", line.c_str(), display_name(in).c_str());
    }
    return rc;
}

// SPDX-License-Identifier: MIT
//
// qalcrc's inputs: files, standard input, hex strings and text.
#ifndef QALCRC_INPUTS_HPP
#define QALCRC_INPUTS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qalcrc {

// An input: where its bytes come from and what to call it in the output.
struct Input {
    enum Kind { File, Hex, Text } kind;
    std::string value;
};

// The input's name in the output and in messages.
std::string display_name(const Input& in);

// Bytes of an input, mapped or held in memory.
class Bytes {
public:
    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes();
    const uint8_t* data() const { return map_ != nullptr ? static_cast<const uint8_t*>(map_) : held_.data(); }
    size_t size() const { return map_ != nullptr ? map_len_ : held_.size(); }

    std::vector<uint8_t> held_;
    void* map_ = nullptr;
    size_t map_len_ = 0;
};

// Loads one input; prints why and returns false when it cannot be used.
bool load_input(const Input& in, Bytes& bytes);

// The value of a hex digit, or -1.
int hex_value(char c);

}  // namespace qalcrc

#endif  // QALCRC_INPUTS_HPP

// SPDX-License-Identifier: MIT
//
// qalcrc's inputs: files, standard input, hex strings and text, each read as
// a stream of fixed-size chunks, so that memory stays the same whatever the
// size of an input.
#ifndef QALCRC_INPUTS_HPP
#define QALCRC_INPUTS_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qalcrc {

// An input: where its bytes come from and what to call it in the output.
struct Input {
    enum Kind { File, Hex, Text } kind;
    std::string value;
};

// The input's name in the output and in messages.
std::string display_name(const Input& in);

// The size of the chunks an input is handed over in: large enough that a
// call's fixed cost vanishes beside the folding of the chunk, small enough
// to stay in the second-level cache between the read and the CRC.
inline constexpr size_t kChunkBytes = size_t(1) << 18;

using Sink = std::function<void(const uint8_t* chunk, size_t len)>;

// Hands the bytes of an input to `sink` in order, in chunks of kChunkBytes
// (the last one shorter), up to `limit` bytes.  A file is read from its
// start to wherever its end is when reading gets there (a file that grows or
// shrinks meanwhile is read as it is found); standard input from its current
// position, and it stays open for a later "-".  Returns the number of bytes
// handed over, or -1 after a message that names the input and the reason.
int64_t read_input(const Input& in, uint64_t limit, bool progress, const Sink& sink);

// The value of a hex digit, or -1.
int hex_value(char c);

}  // namespace qalcrc

#endif  // QALCRC_INPUTS_HPP

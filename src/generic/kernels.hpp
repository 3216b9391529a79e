// SPDX-License-Identifier: MIT
// The kernels of the generic CRC.  None of them checks its arguments: the
// exported qalsCRC_8u calls them after its own checks, with len >= 1 and a
// polynomial of degree d in {8, 16, 24, 32}.  For len = 0 each would store
// init mod 2^d.
//
// Each computes (I * x^(8n) + M(x) * x^d) mod P for the n-byte message M
// (first byte most significant, nothing reflected, no final xor) with
// I = init mod 2^d, and stores it with one 32-bit write at its end, bits
// d..31 zero.  Each reads only src[0..len-1] and its constants.
#ifndef QAL_GENERIC_KERNELS_HPP
#define QAL_GENERIC_KERNELS_HPP

#include <cstdint>

#include "qaleh4.h"

// ownCRCFoldRecord and ownCRCFold18BB7, the eight-lane folding kernels.
#include "generic/fold_kernel.hpp"

// One bit per step, two bytes per loop pass; finds d in bits 32..0 of poly.
void ownCRCBitwise(const uint8_t* src, int32_t len, uint64_t poly, uint32_t init, uint32_t* crc);

#endif  // QAL_GENERIC_KERNELS_HPP

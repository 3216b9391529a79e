# SPDX-License-Identifier: MIT
"""An independent model of every CRC of the module, one bit per step.

A CRC of generator g of degree L over the bits a0, a1, ... from the initial
value I is (I x^n + a(x) x^L) mod g: the shift register that starts at I and,
for every bit, shifts left and subtracts g when the bit leaving the top
differs from the bit coming in.  Bytes are bits most significant first.
"""

import random


def degree(poly):
    return poly.bit_length() - 1


def bits_of(data):
    """The bits of `data`, most significant bit of each byte first."""
    return [(byte >> (7 - i)) & 1 for byte in bytes(data) for i in range(8)]


def crc_bits(bits, poly, init=0):
    width = degree(poly)
    mask = (1 << width) - 1
    reg = init & mask
    for bit in bits:
        leaving = (reg >> (width - 1)) & 1
        reg = (reg << 1) & mask
        if leaving ^ bit:
            reg ^= poly & mask
    return reg


def crc_bytes(data, poly, init=0):
    return crc_bits(bits_of(data), poly, init)


def crc_span(data, poly, offset, length, init=0):
    return crc_bits(bits_of(data)[offset:offset + length], poly, init)


def mulmod(a, b, poly):
    """a * b mod poly over GF(2)."""
    width = degree(poly)
    product = 0
    while b:
        if b & 1:
            product ^= a
        b >>= 1
        a <<= 1
        if (a >> width) & 1:
            a ^= poly
    return product


def reduce(a, poly):
    """a mod poly over GF(2)."""
    width = degree(poly)
    while a.bit_length() > width:
        a ^= poly << (a.bit_length() - 1 - width)
    return a


def xpow(n, poly):
    """x^n mod poly, by squaring."""
    result, base = 1, reduce(2, poly)
    while n:
        if n & 1:
            result = mulmod(result, base, poly)
        base = mulmod(base, base, poly)
        n >>= 1
    return result


def crc_sparse(nbits, ones, poly, init=0):
    """The CRC of nbits bits that are 0 but at the positions `ones`, from the
    definition: (I x^n + sum of x^(n-1-i+L)) mod g."""
    width = degree(poly)
    reg = mulmod(init & ((1 << width) - 1), xpow(nbits, poly), poly)
    for i in ones:
        reg ^= xpow(nbits - 1 - i + width, poly)
    return reg


def random_poly(rng: random.Random, width):
    """A generator of degree `width` with its constant term."""
    return (1 << width) | rng.getrandbits(width) | 1

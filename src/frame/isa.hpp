// SPDX-License-Identifier: MIT
// One instruction set per translation unit, and a namespace for each.
//
// Most of the library is built for the AVX2 generation; the wide folding
// passes each live in a translation unit of their own, built for VPCLMULQDQ on
// 256-bit registers or for AVX-512 as well (src/wide/).  The code in the
// headers (inline functions, templates, constant tables) is compiled into
// every unit that uses it, and where the compiler keeps an out-of-line copy
// the linker keeps one copy of each name for the whole library.  If the units
// shared the names, the copy it kept could be one compiled with AVX-512, and
// the narrow paths would then call it on a processor without AVX-512.  So
// every header of src/ puts its code into an inline namespace named after the
// instruction set of the unit that includes it: the same names in the source,
// a different symbol for each set.
#ifndef QAL_FRAME_ISA_HPP
#define QAL_FRAME_ISA_HPP

#if defined(__AVX512F__)
#  define QAL_ISA isa_w512
#elif defined(__VPCLMULQDQ__)
#  define QAL_ISA isa_w256
#else
#  define QAL_ISA isa_base
#endif

// The engine's small helpers (a product, a load, a step of the end): in
// place in every caller.  GCC otherwise kept some of them out of line in the
// larger dispatching functions (the models' four instances in one), and a
// call in the middle of a fold costs more than the fold.
#define QAL_INLINE [[gnu::always_inline]] inline

// A name declared extern kept inside the library: -fvisibility=hidden leaves
// extern declarations default, and the address of such a name is then loaded
// from the GOT on every use rather than computed from the instruction
// pointer.  ELF only: a DLL's references to its own data are direct, and
// GCC for PE warns of the attribute.
#if defined(_WIN32)
#  define QAL_HIDDEN
#else
#  define QAL_HIDDEN [[gnu::visibility("hidden")]]
#endif

#endif  // QAL_FRAME_ISA_HPP

# SPDX-License-Identifier: MIT
# Compiler settings shared by the project's targets.

add_compile_options(-Wall -Wextra)

# Sanitizer builds (presets asan, tsan and fuzz): every target, the libraries
# included, is instrumented with the sanitizers listed here, in the form of
# -fsanitize= (e.g. "address,undefined" or "thread").  The first report ends
# the program: a sanitizer build that goes on after an error proves nothing.
set(QALEH4_SANITIZE "" CACHE STRING "Sanitizers for every target, as a -fsanitize= list; empty for none")
if(QALEH4_SANITIZE)
  add_compile_options(-fsanitize=${QALEH4_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${QALEH4_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis sees the instrumentation and warns about library
    # headers (std::function inside std::regex) that are fine without it.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# Code that goes into the two libraries: freestanding in spirit (no
# exceptions, RTTI, guarded statics or C++ runtime), symbols hidden unless the
# export macro says otherwise.  Functions start on a cache line: a short call
# costs a few dozen cycles, and where its first instructions fall within the
# fetch window showed up as differences of several percent between functions
# that run the same code.
set(QAL_LIBRARY_CXX_FLAGS
    -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fvisibility=hidden -fvisibility-inlines-hidden -falign-functions=64)
# The gate is asked on the hot path of every standard CRC: call it through
# the GOT directly rather than through a PLT stub (on Windows the import is
# already an indirect call).
if(NOT WIN32)
  list(APPEND QAL_LIBRARY_CXX_FLAGS -fno-plt)
endif()

# The library is built for the AVX2 generation and assumes its instructions
# without a check.  Carry-less multiplication is compiled in as well; the code
# reaches it only where the gate allows, or in the generic kernels that use it
# unconditionally.
set(QAL_ISA_FLAGS -mavx2 -mbmi2 -mlzcnt -mpclmul)
# The two units of the wide folding paths add VPCLMULQDQ on 256-bit
# registers, and AVX-512 (F, VL, BW) for the 512-bit one.  On Windows the
# stack is aligned to 16 bytes only, and GCC may still spill a 32- or 64-byte
# register with an aligned move: the assembler turns every aligned vector
# move into an unaligned one, which costs nothing on an aligned address.
#
# -frename-registers: GCC's allocator at times leaves a register-to-register
# move in a folding loop (the three-operand ternary xor overwrites one of its
# inputs, and the accumulator then lands in another register than the one
# the next step reads), and on the processors measured here one such move
# per step slowed the whole loop by some 5 %.  Renaming after allocation
# removed every such move from both units' loops.  -fno-schedule-insns2
# then keeps each step's load, products and xor together in the order of the
# source: the schedule after renaming grouped the products of all registers
# first and cost another 1-3 % from 1 KiB to 64 KiB (measured paired, in one
# process).  Both are GCC's own; Clang (the fuzz build) has neither.
set(QAL_WIDE256_FLAGS -mvpclmulqdq)
set(QAL_WIDE512_FLAGS -mvpclmulqdq -mavx512f -mavx512vl -mavx512bw)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QAL_WIDE256_FLAGS -frename-registers -fno-schedule-insns2)
  list(APPEND QAL_WIDE512_FLAGS -frename-registers -fno-schedule-insns2)
endif()
if(WIN32)
  list(APPEND QAL_WIDE256_FLAGS -Wa,-muse-unaligned-vector-move)
  list(APPEND QAL_WIDE512_FLAGS -Wa,-muse-unaligned-vector-move)
endif()

# qal_library_objects(TARGET BUILDING_DEFINE STATIC_DEFINES...)
#   How the objects of one of the libraries compile: the library's flags and
#   instruction set, position-independent, BUILDING_DEFINE for themselves
#   (the headers then export rather than import on Windows), and in a static
#   build STATIC_DEFINES for everything that links them.
function(qal_library_objects target building)
  target_compile_definitions(${target} PRIVATE ${building})
  target_compile_options(${target} PRIVATE ${QAL_LIBRARY_CXX_FLAGS} ${QAL_ISA_FLAGS})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(QAL_LIBRARY_TYPE STREQUAL "STATIC")
    target_compile_definitions(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# qal_library_link(TARGET MAP STATIC_DEFINE)
#   How one of the two libraries links.  A static library carries
#   STATIC_DEFINE as a define for itself and for everything that links it,
#   which makes its header declare the functions without dllimport (Windows)
#   and leaves them hidden on Linux, so that a shared library that a consumer
#   builds with it does not export them again; nothing else differs, and the
#   rest below applies to the shared libraries only.
#
# Shared libraries link with -z defs, so that a stray dependency (the C++
# runtime, an unresolved helper) fails the build instead of surfacing at load
# time, and without the start files, whose only job in a shared library is
# running constructors, which this code has none of.
#
# Sanitizer builds keep both with GCC: it links its sanitizer runtimes into
# each instrumented library, and the instrumentation's own constructors sit in
# .init_array, which the loader runs without the start files.  Clang instead
# leaves the runtime (and libFuzzer's coverage callbacks) to the executable, so
# an instrumented library has undefined references by design; there, and only
# there, -z defs goes.
function(qal_library_link target map static_define)
  if(QAL_LIBRARY_TYPE STREQUAL "STATIC")
    target_compile_definitions(${target} PUBLIC ${static_define})
    # Position-independent, so that it can go into a consumer's own shared
    # library.
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    return()
  endif()
  if(NOT WIN32)
    set(defs -Wl,-z,defs)
    if(QALEH4_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(defs)
    endif()
    target_link_options(${target} PRIVATE
      -nostartfiles ${defs} -Wl,--enable-new-dtags -Wl,--version-script=${map})
    set_target_properties(${target} PROPERTIES
      LINK_DEPENDS ${map}
      LINKER_LANGUAGE C
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN")
  else()
    qal_windows_library_link(${target} ${map})
  endif()
endfunction()

# qal_install_library(TARGET)
#   Install rules of one of the two libraries, with the package components:
#   the shared library and its SONAME link are the runtime, everything a
#   build links against (the development link, static and import libraries)
#   is development.  A shared and a static build can be installed into one
#   prefix: their CMake targets go into files of their own.
if(QAL_LIBRARY_TYPE STREQUAL "STATIC")
  set(QAL_EXPORT_FILE qaleh4StaticTargets.cmake)
else()
  set(QAL_EXPORT_FILE qaleh4Targets.cmake)
endif()
function(qal_install_library target)
  install(TARGETS ${target} EXPORT qaleh4Targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endfunction()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
endif()

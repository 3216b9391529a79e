# SPDX-License-Identifier: MIT
# The Windows build (cross-built with mingw-w64): DLL names, how the two
# DLLs link, and test discovery under wine64.

# qaleh4.dll and qalcore.dll, not libqaleh4.dll: the names the library is
# loaded and imported by.  Import libraries keep their lib prefix.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# No import libraries beyond those the compiler driver adds itself: the DLLs
# link none, and a program that needs one names it.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")

# Listing a test program's cases runs it under wine64: at ctest time, when
# scripts/test-windows has the wine server up, not during the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The DLLs link no C runtime and no start files: their entry point is
# ownDllEntry (src/frame/entry.cpp), which only reports success, so no code
# of theirs runs at load, and a C runtime would bring imports, a TLS
# directory and constructor lists of its own.  libgcc is static; it supplies
# the stack probe for frames over a page and adds no import.  The exports
# come from the .def file beside the Linux version script (names and
# ordinals).  No time stamp goes into the image, so a rebuild of the same
# sources gives the same bytes.  Linked by the C++ driver, which then adds
# nothing of its own with -nostdlib (the C driver would be handed libstdc++
# as an implicit library of the C++ objects).
function(qal_windows_library_link target map)
  string(REGEX REPLACE "\\.map$" ".def" def "${map}")
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/frame/entry.cpp ${def})
  target_compile_options(${target} PRIVATE ${QAL_LIBRARY_CXX_FLAGS})
  target_link_options(${target} PRIVATE
    -nostdlib -nostartfiles -Wl,-e,ownDllEntry
    -Wl,--no-insert-timestamp -Wl,--subsystem,windows)
  target_link_libraries(${target} PRIVATE gcc)
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS ${def}
    LINKER_LANGUAGE CXX)
  qal_msvc_import_library(${target} ${def})
endfunction()

# qal_msvc_import_library(TARGET DEF)
#   The import library in MSVC's format (qaleh4.lib, qalcore.lib) for teams
#   that link with MSVC's linker or lld-link, made from the same .def as the
#   DLL, so that it names the same exports and ordinals; it goes beside the
#   MinGW import library (lib<name>.dll.a) in the build and the install.
find_program(QAL_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 PATHS /usr/lib/llvm-14/bin
  DOC "llvm-dlltool, for the MSVC-format import libraries")
function(qal_msvc_import_library target def)
  if(NOT QAL_DLLTOOL)
    message(WARNING "llvm-dlltool not found (Debian llvm-14): no MSVC-format import library for ${target}")
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${name}.lib)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${QAL_DLLTOOL} -m i386:x86-64 -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Making the MSVC-format import library ${name}.lib")
  add_custom_target(${target}_msvc_lib ALL DEPENDS ${lib})
  install(FILES ${lib} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endfunction()

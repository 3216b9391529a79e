# Compiler settings shared by the project's targets.

add_compile_options(-Wall -Wextra)

# Code that goes into the two libraries: freestanding in spirit (no
# exceptions, RTTI, guarded statics or C++ runtime), symbols hidden unless the
# export macro says otherwise.
set(QAL_LIBRARY_CXX_FLAGS
    -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fvisibility=hidden -fvisibility-inlines-hidden)

# The library is built for the AVX2 generation and assumes its instructions
# without a check.  Carry-less multiplication is compiled in as well; the code
# reaches it only where the gate allows, or in the generic kernels that use it
# unconditionally.
set(QAL_ISA_FLAGS -mavx2 -mbmi2 -mlzcnt -mpclmul)

# Libraries link with -z defs, so that a stray dependency (the C++ runtime,
# an unresolved helper) fails the build instead of surfacing at load time, and
# without the start files, whose only job in a shared library is running
# constructors, which this code has none of.
function(qal_library_link target map)
  if(NOT WIN32)
    target_link_options(${target} PRIVATE
      -nostartfiles -Wl,-z,defs -Wl,--enable-new-dtags -Wl,--version-script=${map})
    set_target_properties(${target} PROPERTIES
      LINK_DEPENDS ${map}
      LINKER_LANGUAGE C
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN")
  else()
    qal_windows_library_link(${target} ${map})
  endif()
endfunction()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
endif()

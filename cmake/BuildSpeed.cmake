# ccache, a fast linker and no optimisation in test builds keep CI short.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
find_program(LLD_PROGRAM ld.lld)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
elseif(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Debug)
endif()
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1")
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Winvalid-pch)
# The development and sanitizer builds stop on a warning, so none piles up unseen. Optimised
# builds keep warnings as warnings: GCC's optimiser warns falsely inside the standard library.
option(ORVANE_WARNINGS_AS_ERRORS "Stop the build on a compiler warning" OFF)
if(ORVANE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Unity builds: an area or test target compiles its files in batches, each batch one compiler
# run, so the precompiled header is loaded and shared code is instantiated once per batch, not
# once per file. Files keep their own names in anonymous namespaces unique for this to work.
option(ORVANE_UNITY "Compile the areas and tests in batches of files (unity build)" ON)
set(ORVANE_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# Test files share more (the test framework's templates, the fixtures) and are more than half
# of a cold build's time, so they go in larger batches.
set(ORVANE_UNITY_TEST_BATCH 16 CACHE STRING "Test source files per unity batch")
function(orvane_unity target)
  if(ORVANE_UNITY)
    set(batch ${ORVANE_UNITY_BATCH})
    if(target MATCHES "^test_")
      set(batch ${ORVANE_UNITY_TEST_BATCH})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${batch})
    # GCC reads every file of a batch after the first as a header, and so warns that a test
    # class has a base in an anonymous namespace; in a file of its own that is fine.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND target MATCHES "^test_")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

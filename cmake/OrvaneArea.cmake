# One static library per area, from every source file in its folder. An area links only
# the areas below it, so an include that breaks the layering fails to build.
# Named by include path, not absolute path, so the generated header is the same in every
# clone and ccache can share the precompiled header between them.
set(ORVANE_PCH_HEADER "<pch/orvane_pch.h>")

# A precompiled header is built once, by a small target of its own, and every area or test
# target reuses it: one per target cost a cold two-core build minutes. The builder defines
# only what every user defines (Qt's core; GoogleTest for the tests' header): GCC refuses a
# header built with a macro its user lacks, and -Winvalid-pch says when it does.
function(orvane_pch_builder target)
  add_library(${target} STATIC ${CMAKE_SOURCE_DIR}/src/pch/orvane_pch.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE Qt6::Core ${ARGN})
  set(headers ${ORVANE_PCH_HEADER})
  if(ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Ninja's automoc step only reruns when a header it already knew changes, so a new QObject
# header brought in by a re-glob would link without its moc code. When the source list
# changes, dropping the step's timestamp makes it run again.
function(orvane_autogen_follows_sources target sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
  string(REPLACE ";" "\n" listing "${sources}")
  set(old "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old)
  endif()
  if(NOT old STREQUAL listing)
    file(WRITE ${stamp} "${listing}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

function(orvane_area name)
  cmake_parse_arguments(A "" "" "DEPS;QT;EXCLUDE" ${ARGN})
  # Sub-folders group an area's files by concern; views/ is a library of its own.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Only a views/ folder below this one is left out, so an area may itself be a views/ folder.
  set(kept "")
  string(LENGTH "${CMAKE_CURRENT_SOURCE_DIR}/" prefix_length)
  foreach(s IN LISTS sources)
    string(SUBSTRING "${s}" ${prefix_length} -1 relative)
    if(NOT relative MATCHES "(^|/)views/")
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(sources ${kept})
  foreach(x IN LISTS A_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${x}$")
  endforeach()
  set(qt_libs Qt6::Core)
  foreach(q IN LISTS A_QT)
    list(APPEND qt_libs Qt6::${q})
  endforeach()
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # An area that has no code yet still takes its place in the layering.
    add_library(orvane_${name} INTERFACE)
    target_include_directories(orvane_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(orvane_${name} INTERFACE ${qt_libs})
    foreach(d IN LISTS A_DEPS)
      target_link_libraries(orvane_${name} INTERFACE orvane_${d})
    endforeach()
    return()
  endif()
  add_library(orvane_${name} STATIC ${sources})
  orvane_unity(orvane_${name})
  orvane_autogen_follows_sources(orvane_${name} "${sources}")
  target_include_directories(orvane_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(orvane_${name} PUBLIC ${qt_libs})
  foreach(d IN LISTS A_DEPS)
    target_link_libraries(orvane_${name} PUBLIC orvane_${d})
  endforeach()
  target_precompile_headers(orvane_${name} REUSE_FROM orvane_pch)
endfunction()

# One GoogleTest executable per test folder; every test runs in its own temporary home.
# PREFIX names the area in front of each discovered test ("workcopies."), so ctest -R can pick it.
# REAL_AGENTS names tests that drive the real Claude Code or Codex or the runs' browser tool:
# they run after the one install of those (the "real_agents" and "browser_tool" fixtures),
# with a road's time. ON_DISPLAY names
# tests that need an X display: they run under a virtual one of their own.
function(orvane_test_area name)
  cmake_parse_arguments(A "" "PREFIX" "DEPS;REAL_AGENTS;ON_DISPLAY" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/fixtures/")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  orvane_unity(test_${name})
  orvane_autogen_follows_sources(test_${name} "${sources}")
  # Tests in sub-folders include the area's shared test helpers by name.
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE orvane_testsupport GTest::gtest GTest::gmock)
  foreach(d IN LISTS A_DEPS)
    target_link_libraries(test_${name} PRIVATE orvane_${d})
  endforeach()
  target_precompile_headers(test_${name} REUSE_FROM orvane_pch_tests)
  # The test main sets up each process's environment (temporary home, fake tools first on PATH).
  set(prefix "")
  if(A_PREFIX)
    set(prefix TEST_PREFIX ${A_PREFIX})
  endif()
  set(apart ${A_REAL_AGENTS} ${A_ON_DISPLAY})
  set(filter "")
  if(apart)
    list(JOIN apart ":" joined)
    set(filter TEST_FILTER "-${joined}")
  endif()
  gtest_discover_tests(test_${name} ${prefix} ${filter} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  foreach(t IN LISTS A_REAL_AGENTS)
    add_test(NAME ${A_PREFIX}${t} COMMAND test_${name} --gtest_filter=${t})
    set_tests_properties(${A_PREFIX}${t} PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED "real_agents;browser_tool"
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
  foreach(t IN LISTS A_ON_DISPLAY)
    add_test(NAME ${A_PREFIX}${t} COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:test_${name}> --gtest_filter=${t})
    set_tests_properties(${A_PREFIX}${t} PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
endfunction()

# An area's Ukrainian and Russian tables: every translations/*.ts beside its CMakeLists, keyed
# by the English text and built into the library as ":/i18n/<table>_<language>.qm". Concerns
# of one area may keep tables of their own.
function(orvane_translations name)
  file(GLOB ts_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/translations/*.ts)
  if(NOT ts_files)
    return()
  endif()
  get_target_property(type orvane_${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
  qt_add_lrelease(orvane_${name} TS_FILES ${ts_files} QM_FILES_OUTPUT_VARIABLE qm_files)
  qt_add_resources(orvane_${name} "${name}_translations" PREFIX "/i18n" BASE ${CMAKE_CURRENT_BINARY_DIR}
                   FILES ${qm_files})
endfunction()

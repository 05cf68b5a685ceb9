# Shared build settings for the project's own targets.

# Warnings on our code only; system headers stay quiet. Errors only where we choose the flags
# (the presets and CI): a packager's own flags may meet a compiler's false positives.
option(QUADLO_WERROR "Treat warnings in the project's own code as errors" OFF)
function(quadlo_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${QUADLO_WERROR}>:-Werror>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Collects a folder's sources (recursively) so that each subsystem manages its own files.
# Usage: quadlo_sources(out_var [EXCLUDE regex...])
function(quadlo_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${pattern}")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A GoogleTest program whose tests ctest knows under the given label.
# Usage: quadlo_test(name LABEL unit|integration|e2e SOURCES ... LIBS ...)
function(quadlo_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  quadlo_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quadlo_test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# A static library of the folder's sources with its public dependencies.
# Usage: quadlo_library(name [EXCLUDE regex...] [DEPS target...])
# A folder without sources yet gives a header-only (interface) library.
function(quadlo_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  quadlo_sources(sources EXCLUDE ${ARG_EXCLUDE})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    quadlo_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Compiles a target's sources in batches, which makes full builds (CI's) much quicker.
# Sources of one batch share a translation unit: names in anonymous namespaces must differ
# between the files of such a target.
option(QUADLO_UNITY "Compile the targets that allow it in batches of sources" ON)
function(quadlo_unity)
  if(QUADLO_UNITY)
    foreach(target IN LISTS ARGN)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endforeach()
  endif()
endfunction()

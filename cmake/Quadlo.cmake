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
  # The support library refuses to start a process or a peer in a program labelled unit.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QUADLO_TEST_LABEL=${ARG_LABEL}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# What makes a test source start the real server, a loopback peer or another program: including
# one of the fixtures that do, or running a program itself.
set(QUADLO_STARTS_PROCESSES
    "#include \"([^\"]*/)?(ServerProcess|ServerFixture|ServerDatabase|ClientFixture|OnlineMatchFixture|OnlineHudFixture|LoopbackServerFixture|ProcessFixture|TestServer|ChildProcess|PostgresServer|RedisServer)\\.h\"|popen\\(")

# A folder's test programs, split by what their sources start, so that `ctest -L unit` is the
# fast subset: `<prefix>_tests` (label unit) holds the sources that start no process and open
# no socket, `<prefix>_integration_tests` (label integration) the others and INTEGRATION_SOURCES.
# Fixtures (*Fixture.cpp) that start nothing go into both. Sets <prefix>_targets to the programs.
# Usage: quadlo_split_tests(prefix SOURCES ... [INTEGRATION_SOURCES ...] LIBS ...)
function(quadlo_split_tests prefix)
  cmake_parse_arguments(ARG "" "" "SOURCES;INTEGRATION_SOURCES;LIBS" ${ARGN})
  set(unit)
  set(integration)
  set(shared)
  foreach(source IN LISTS ARG_SOURCES)
    file(STRINGS ${source} starts REGEX "${QUADLO_STARTS_PROCESSES}")
    if(starts)
      list(APPEND integration ${source})
    elseif(source MATCHES "Fixture\\.cpp$")
      list(APPEND shared ${source})
    else()
      list(APPEND unit ${source})
    endif()
  endforeach()
  set(targets)
  if(unit)
    quadlo_test(${prefix}_tests LABEL unit SOURCES ${unit} ${shared} LIBS ${ARG_LIBS})
    list(APPEND targets ${prefix}_tests)
  endif()
  if(integration OR ARG_INTEGRATION_SOURCES)
    quadlo_test(${prefix}_integration_tests LABEL integration
                SOURCES ${integration} ${shared} ${ARG_INTEGRATION_SOURCES} LIBS ${ARG_LIBS})
    list(APPEND targets ${prefix}_integration_tests)
  endif()
  set(${prefix}_targets ${targets} PARENT_SCOPE)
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

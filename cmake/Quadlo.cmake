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

# How the tests share the machine when ctest is given the resource file scripts/test writes (one
# `cpu` slot per job, a few `waits` slots): a test holds a cpu slot while it runs, unless it spends
# its time waiting on clocks and peers (bot moves, animations, turn time-outs); such a test holds
# a waits slot instead and runs beside the others rather than keep a core idle. A heavy one (a
# whole window drawn in software) also runs apart from the other heavy ones. Long tests start
# first. Without a resource file (a plain `ctest -j N`) N tests of any kind run at once.
# A test added with add_test() or a gtest_discover_tests() of its own takes one of these lists as
# its properties: one that takes none holds no slot and so runs beside everything else.
set(QUADLO_CPU_TEST RESOURCE_GROUPS cpu:1)
set(QUADLO_WAITING_TEST RESOURCE_GROUPS waits:1 COST 1000)
set(QUADLO_HEAVY_TEST RESOURCE_GROUPS cpu:1 RESOURCE_LOCK quadlo_heavy_test COST 800)

# A GoogleTest program whose tests ctest knows under the given label. WAITING and HEAVY are
# GoogleTest filters ("Suite.*:Other.Test") naming its waiting and its heavy tests (see above).
# Usage: quadlo_test(name LABEL unit|integration|e2e SOURCES ... LIBS ... [WAITING filter] [HEAVY filter])
function(quadlo_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;WAITING;HEAVY" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  quadlo_defaults(${name})
  quadlo_unity(${name})
  # The code under test comes optimised from its libraries; the test bodies' assertion macros cost
  # a third more to compile at -O2 than at -O1 and run no faster for it.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quadlo_test_support GTest::gmock GTest::gtest_main)
  # The support library refuses to start a process or a peer in a program labelled unit.
  set(properties LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QUADLO_TEST_LABEL=${ARG_LABEL})
  set(others "")
  foreach(kind WAITING HEAVY)
    if(ARG_${kind})
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        TEST_FILTER ${ARG_${kind}} PROPERTIES ${properties} ${QUADLO_${kind}_TEST})
      string(APPEND others ":${ARG_${kind}}")
    endif()
  endforeach()
  if(others)
    string(SUBSTRING "${others}" 1 -1 others)
    set(others TEST_FILTER -${others})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} ${others}
    PROPERTIES ${properties} ${QUADLO_CPU_TEST})
endfunction()

# What makes a test source start the real server, a loopback peer or another program: including
# one of the fixtures that do, or running a program itself.
set(QUADLO_STARTS_PROCESSES
    "#include \"([^\"]*/)?(ServerProcess|ServerFixture|ServerDatabase|ClientFixture|OnlineMatchFixture|OnlineHudFixture|LoopbackServerFixture|ProcessFixture|TestServer|ChildProcess|PostgresServer|RedisServer)\\.h\"|popen\\(")

# A folder's test programs, split by what their sources start, so that `ctest -L unit` is the
# fast subset: `<prefix>_tests` (label unit) holds the sources that start no process and open
# no socket, `<prefix>_integration_tests` (label integration) the others and INTEGRATION_SOURCES.
# Fixtures (*Fixture.cpp) that start nothing go into both. Sets <prefix>_targets to the programs.
# WAITING names the waiting tests of either program, as for quadlo_test.
# Usage: quadlo_split_tests(prefix SOURCES ... [INTEGRATION_SOURCES ...] LIBS ... [WAITING filter])
function(quadlo_split_tests prefix)
  cmake_parse_arguments(ARG "" "WAITING" "SOURCES;INTEGRATION_SOURCES;LIBS" ${ARGN})
  set(waiting)
  if(ARG_WAITING)
    set(waiting WAITING ${ARG_WAITING})
  endif()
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
    quadlo_test(${prefix}_tests LABEL unit SOURCES ${unit} ${shared} LIBS ${ARG_LIBS} ${waiting})
    list(APPEND targets ${prefix}_tests)
  endif()
  if(integration OR ARG_INTEGRATION_SOURCES)
    quadlo_test(${prefix}_integration_tests LABEL integration
                SOURCES ${integration} ${shared} ${ARG_INTEGRATION_SOURCES} LIBS ${ARG_LIBS} ${waiting})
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
# Sources of one batch share a translation unit: names in anonymous namespaces, and the names
# that using-declarations and aliases bring into a namespace, must differ between the files of
# such a target (test programs included); helpers several files need belong in a shared header.
# Which files share a batch shifts as files are added; a build with QUADLO_UNITY_BATCH_SIZE=0 puts
# each target's sources in one unit and so shows every collision at once.
option(QUADLO_UNITY "Compile the targets that allow it in batches of sources" ON)
set(QUADLO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch (0: all of a target's sources in one)")
function(quadlo_unity)
  if(QUADLO_UNITY)
    foreach(target IN LISTS ARGN)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUADLO_UNITY_BATCH_SIZE})
    endforeach()
  endif()
endfunction()

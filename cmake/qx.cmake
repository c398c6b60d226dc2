# Helpers shared by every folder of the tree.
#
# Warnings.  g++ 12 reports a false overlap (-Wrestrict) in the standard
# library's own copy code (char_traits::copy) where a Release build (-O3,
# the packager's build) inlines the concatenation of a literal and a
# temporary string, as in (i ? "," : "") + std::to_string(n): the string's
# insert at its front, whose source and target cannot meet (42 findings in
# 28 files, none of them ours; -O2 builds do not inline that far).  It is
# muted for every target of such a build, so a Release build with
# -DQX_WERROR=ON passes; g++ 13 no longer reports it.  The false findings
# that come from a precompiled header are muted in every build (qx_pch).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
endif()
#
# Unity build.  Most of the time of a clean build goes into parsing the same
# headers and generating the same inline functions and templates in every
# translation unit; compiling the files of a folder together in batches
# (QX_UNITY_BATCH files, 8 by default) does that once per batch: a batch of
# test files costs about half of what its files cost alone.  Batches are made
# per folder, so a file added or removed moves only its own folder's batches,
# and a change in one file recompiles its batch.  The files of one batch share
# one translation unit: two of them that define the same name in an unnamed
# namespace do not compile together; such a file is named in QX_UNITY_ALONE
# (relative to the source root) and compiled on its own, or the name is made
# distinct.  -DQX_UNITY=OFF compiles every file alone.
option(QX_UNITY "Compile the files of each folder together in batches" ON)
set(QX_UNITY_BATCH 8 CACHE STRING "Files per unity batch")
set(QX_UNITY_ALONE
  # Its "using namespace std::chrono" hides the OS layer's milliseconds().
  platform/os/fileops_test.cpp)

# qx_unity(TARGET) makes TARGET's sources into per-folder batches.  A file
# starts a new batch when the names it defines at the start of a line (a
# function, a struct or class, a constant: the helpers of a test file) meet
# one that an earlier file of the batch defines, so copied helpers do not
# clash; what that misses goes into QX_UNITY_ALONE.
function(qx_unity target)
  if(NOT QX_UNITY)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(LENGTH srcs count)
  if(count LESS 3)
    return()
  endif()
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  foreach(src ${srcs})
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    if(rel IN_LIST QX_UNITY_ALONE)
      continue()
    endif()
    file(STRINGS ${abs} lines REGEX
         "^(struct|class|enum) ${id}|^[A-Za-z][A-Za-z0-9_:<>, *&]* [*&]?[A-Za-z_:][A-Za-z0-9_:]*\\(|^(const|constexpr|static|inline) [^=(]* [*&]?${id}( =|\\[| ?\\{)")
    set(names)
    foreach(line IN LISTS lines)
      if(line MATCHES "^(struct|class|enum) (class )?(${id})")
        list(APPEND names ${CMAKE_MATCH_3})
      elseif(line MATCHES "^(const|constexpr|static|inline) [^=(]* [*&]?(${id})( =|\\[| ?\\{)")
        list(APPEND names ${CMAKE_MATCH_2})
      elseif(line MATCHES " [*&]?([A-Za-z_:][A-Za-z0-9_:]*)\\(")
        set(name ${CMAKE_MATCH_1})
        if(NOT name MATCHES "::")
          list(APPEND names ${name})
        endif()
      endif()
    endforeach()
    get_filename_component(dir ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "d_${dir}" key)
    if(NOT DEFINED batch_${key})
      set(batch_${key} 0)
      set(size_${key} 0)
      set(names_${key})
    endif()
    set(clash FALSE)
    foreach(n IN LISTS names)
      if(n IN_LIST names_${key})
        set(clash TRUE)
        break()
      endif()
    endforeach()
    if(clash OR size_${key} EQUAL QX_UNITY_BATCH)
      math(EXPR batch_${key} "${batch_${key}} + 1")
      set(size_${key} 0)
      set(names_${key})
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${batch_${key}}")
    math(EXPR size_${key} "${size_${key}} + 1")
    list(APPEND names_${key} ${names})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# Precompiled headers.  The standard library, GoogleTest and the runtime's
# value, registry and evaluator headers are read by nearly every file; each
# target with a few sources or more compiles them once into a precompiled
# header (qx_pch), which its files then load instead of parsing them again.
# A target of the OS layer gets the standard headers only, one below the
# runtime no runtime headers; a test binary GoogleTest besides.  The headers
# are named as the sources include them, so the generated header reads the
# same in every checkout and ccache shares it (top-level CMakeLists.txt lets
# ccache use precompiled headers).  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# compiles without them (and so shows an include a file forgot).
set(QX_PCH_STD <algorithm> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
    <memory> <mutex> <optional> <string> <string_view> <unordered_map> <utility> <vector>)
set(QX_PCH_LANG [["platform/lang/value.h"]] [["platform/lang/error.h"]] [["platform/lang/args.h"]]
    [["platform/lang/registry.h"]] [["platform/lang/vars.h"]] [["platform/lang/eval.h"]]
    [["platform/lang/classes.h"]] [["platform/lang/format.h"]] [["platform/lang/textutil.h"]])

# qx_pch(TARGET LEVEL [TEST]): LEVEL "os" (standard headers) or "lang"
# (and the runtime's); TEST adds GoogleTest.
function(qx_pch target level)
  get_target_property(srcs ${target} SOURCES)
  list(LENGTH srcs count)
  if(count LESS 4)
    return()
  endif()
  set(headers ${QX_PCH_STD})
  if(ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(level STREQUAL "lang")
    list(APPEND headers ${QX_PCH_LANG})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 loses the system-header exemption of the standard library's code
    # that comes from a precompiled header, and so reports its known false
    # array-bounds, stringop and restrict findings in std::string's own copy
    # code (inlined into a sum such as std::string("x") + c + "y"); the
    # sanitizer build and the fuzz targets check those bounds at run time.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                           -Wno-stringop-overread -Wno-restrict)
  endif()
endfunction()

# The layer of a component from what it builds on: "lang" where the runtime
# is among DEPS (or it is the runtime), else "os".
function(qx_pch_level out name)
  set(level os)
  if(name STREQUAL "qx_lang" OR "qx_lang" IN_LIST ARGN)
    set(level lang)
  endif()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

# qx_component(NAME [DEPS ...]) builds the *.cpp files of the current folder
# (tests "*_test.cpp" and fuzz targets "*_fuzz.cpp" excluded) into a static
# library NAME.  Components are linked whole into the deliverables, so the
# functions they register at load time are never dropped by the linker.
# The folder's "*_test.cpp" files become the test binary NAME_tests
# (SHUFFLE_SHARDS: see qx_test_binary).
function(qx_component name)
  cmake_parse_arguments(QX "" "SHUFFLE_SHARDS" "DEPS;TESTDEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(tests ${srcs})
  list(FILTER srcs EXCLUDE REGEX "_(test|fuzz|main)\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE QX_MODULE="PLATFORM")
  target_link_libraries(${name} PUBLIC ${QX_DEPS} Threads::Threads ${CMAKE_DL_LIBS})
  qx_pch_level(level ${name} ${QX_DEPS})
  qx_pch(${name} ${level})
  if(tests)
    qx_test_binary(${name}_tests SOURCES ${tests} LIBS ${QX_TESTDEPS}
                   WHOLE ${name} ${QX_DEPS} SHUFFLE_SHARDS ${QX_SHUFFLE_SHARDS} PCH ${level})
  endif()
endfunction()

# qx_whole(TARGET LIB...) links static components whole into TARGET.
function(qx_whole target)
  set(files)
  set(deps)
  foreach(lib ${ARGN})
    list(APPEND files $<TARGET_FILE:${lib}>)
    # What the archive itself links (system libraries of its sources).
    list(APPEND deps $<TARGET_PROPERTY:${lib},INTERFACE_LINK_LIBRARIES>)
    add_dependencies(${target} ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive ${deps}
                        Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# qx_test_binary(NAME SOURCES ... LIBS ... [PCH os|lang]) one GoogleTest
# binary, run in a temporary folder of its own (cmake/test_folder.cpp), its
# files compiled in unity batches (qx_unity) with a precompiled header of the
# given layer (qx_pch, "lang" by default).  ctest
# runs each of its tests alone in a process of its own, named
# "<binary without _tests>.<Suite>.<Test>" (skipped and disabled tests show
# as such); the list is read from the binary when ctest starts.  Besides,
# "<binary>.shuffled" runs all its tests in one process in a random order, so
# a test that depends on what another leaves behind fails; the output names
# the seed, and GTEST_RANDOM_SEED in the environment chooses it.  A large
# binary's shuffled round is split into SHUFFLE_SHARDS processes that run side
# by side ("<binary>.shuffled.<k>of<n>", GoogleTest's sharding: each takes
# every n-th test and shuffles its share), so the round takes no longer than
# the single runs; by default one shard per 24 source files.  The shuffled
# runs are the longest, so ctest is told to start them first (COST).
# SHUFFLE_SEEDS (3 unless given) is the number of such rounds: each round
# after the first is an entry of its own ("<binary>.shuffled.seed<k>", and
# "<binary>.shuffled.<j>of<n>.seed<k>" for a shard), label "more_seeds", in
# the order of the seed k-1 after the one GTEST_RANDOM_SEED names (an order
# of its own from the clock where none is named).  A binary whose round
# takes minutes asks for one.
#
# A sanitizer build (QX_SANITIZE, scripts/sanitize.sh) runs each program
# several times slower: ctest reads cmake/sanitize_limits.cmake.in before any
# test file there and multiplies every test's TIMEOUT by
# QX_SANITIZE_TIMEOUT_FACTOR.  The shuffled rounds are left out there: they
# run the tests again that already ran each alone under the checker.
if(BUILD_TESTING)
  include(GoogleTest)
else()
  # Without tests nothing is discovered (the test programs are not built).
  function(gtest_discover_tests)
  endfunction()
endif()
set(QX_SANITIZE_TIMEOUT_FACTOR 4 CACHE STRING "Factor of every test's time limit in a sanitizer build")
if(QX_SANITIZE)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitize_limits.cmake.in
                 ${CMAKE_BINARY_DIR}/sanitize_limits.cmake @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_BINARY_DIR}/sanitize_limits.cmake)
endif()
function(qx_test_binary name)
  cmake_parse_arguments(QX "" "SHUFFLE_SHARDS;SHUFFLE_SEEDS;PCH" "SOURCES;LIBS;WHOLE" ${ARGN})
  # test_folder.cpp: each test program works in a temporary folder of its own.
  add_executable(${name} ${QX_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_folder.cpp)
  target_link_libraries(${name} PRIVATE ${QX_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  qx_unity(${name})
  if(NOT QX_PCH)
    set(QX_PCH lang)
  endif()
  qx_pch(${name} ${QX_PCH} TEST)
  if(QX_WHOLE)
    qx_whole(${name} ${QX_WHOLE})
  endif()
  target_compile_definitions(${name} PRIVATE
    QX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  string(REGEX REPLACE "_tests$" "" prefix ${name})
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
  if(QX_SANITIZE)
    return()
  endif()
  set(shards ${QX_SHUFFLE_SHARDS})
  if(NOT shards)
    list(LENGTH QX_SOURCES count)
    math(EXPR shards "(${count} + 23) / 24")
  endif()
  set(seeds ${QX_SHUFFLE_SEEDS})
  if(NOT seeds)
    set(seeds 3)
  endif()
  if(shards LESS_EQUAL 1)
    qx_shuffled_rounds(${name} ${name}.shuffled ${seeds} "")
  else()
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      math(EXPR k "${i} + 1")
      qx_shuffled_rounds(${name} ${name}.shuffled.${k}of${shards} ${seeds}
                         "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
endfunction()

# The shuffled rounds of one binary (or shard, ENV) under the name TEST:
# the first in the order of GTEST_RANDOM_SEED, the k-th (k up to SEEDS) in
# that of the seed k-1 after it (GoogleTest's seeds run from 1 to 99999).
function(qx_shuffled_rounds name test seeds env)
  add_test(NAME ${test} COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${test} PROPERTIES TIMEOUT 900 LABELS shuffled COST 1000)
  if(env)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
  endif()
  if(seeds LESS_EQUAL 1)
    return()
  endif()
  foreach(k RANGE 2 ${seeds})
    # No seed (or 0) named: GoogleTest takes one from the clock.
    set(round [=[s=${GTEST_RANDOM_SEED:-0}; case $s in ''|*[!0-9]*) s=0;; esac
[ "$s" -gt 0 ] && s=$(( (s - 1 + @STEP@) % 99999 + 1 )); exec "$0" --gtest_shuffle --gtest_random_seed=$s]=])
    math(EXPR step "${k} - 1")
    string(REPLACE "@STEP@" "${step}" round "${round}")
    add_test(NAME ${test}.seed${k} COMMAND sh -c "${round}" $<TARGET_FILE:${name}>)
    set_tests_properties(${test}.seed${k} PROPERTIES TIMEOUT 900 LABELS "shuffled;more_seeds" COST 1000)
    if(env)
      set_tests_properties(${test}.seed${k} PROPERTIES ENVIRONMENT "${env}")
    endif()
  endforeach()
endfunction()

# qx_part(NAME FOLDER MODULE DELIVERABLE [DEPS ...]) builds the *.cpp files below FOLDER (tests,
# fuzz targets and program mains excluded) into a static library whose tests
# belong to the deliverable's own test binary (see qx_deliverable_tests).
# SKIP: a regular expression of the folders below whose sources make a
# library of their own.
function(qx_part name folder)
  cmake_parse_arguments(QX "" "MODULE;SKIP" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(test|fuzz|main)\\.cpp$")
  if(QX_SKIP)
    list(FILTER srcs EXCLUDE REGEX "${QX_SKIP}")
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Functions registered by name belong to the deliverable that defines them.
  target_compile_definitions(${name} PRIVATE QX_MODULE="${QX_MODULE}")
  target_link_libraries(${name} PUBLIC ${QX_DEPS} Threads::Threads ${CMAKE_DL_LIBS})
  qx_pch(${name} lang)
endfunction()

# qx_deliverable_tests(DELIVERABLE FOLDER...) gathers every "*_test.cpp" below
# the folders into DELIVERABLE_tests, linked against the built deliverable.
function(qx_deliverable_tests deliverable)
  set(tests)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE t CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    # Tests against the database server have a binary of their own (they
    # need the test cluster, see qx_server_tests), and so have the tests on
    # the Qt backend (qt/ folders: Qt on the first thread).
    list(FILTER t EXCLUDE REGEX "_pg_test\\.cpp$|/qt/[^/]*_test\\.cpp$")
    list(APPEND tests ${t})
  endforeach()
  qx_test_binary(${deliverable}_tests SOURCES ${tests} LIBS ${deliverable})
  # The deliverable is loaded even where a test names none of its symbols.
  target_link_options(${deliverable}_tests PRIVATE -Wl,--no-as-needed)
endfunction()

# qx_fuzz_target(NAME SOURCES ... WHOLE LIB... LIBS LIB...) one libFuzzer
# target (QX_FUZZ builds only).  A fuzz build compiles every library with the
# fuzzer's coverage counters (top-level CMakeLists.txt), so the target links
# the components it tests whole (WHOLE), as the deliverables do, and the
# components below them as usual (LIBS), instead of compiling their sources
# once more.
function(qx_fuzz_target name)
  cmake_parse_arguments(QX "" "" "SOURCES;WHOLE;LIBS" ${ARGN})
  add_executable(${name} ${QX_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  qx_whole(${name} ${QX_WHOLE})
  target_link_libraries(${name} PRIVATE ${QX_LIBS})
endfunction()

# qx_loaded_on_use(LIB...): shared libraries that a program loads by name at
# their first use and that link the base library themselves, so the base
# library cannot wait for them; every program and test binary outside
# platform/ does (qx_programs_wait_for_loaded_libraries, called once at the
# end of the top-level CMakeLists.txt).
function(qx_loaded_on_use)
  set_property(GLOBAL APPEND PROPERTY QX_LOADED_ON_USE ${ARGN})
endfunction()

function(qx_targets_below dir out)
  get_property(t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${subs})
    qx_targets_below(${s} more)
    list(APPEND t ${more})
  endforeach()
  set(${out} ${t} PARENT_SCOPE)
endfunction()

function(qx_programs_wait_for_loaded_libraries)
  get_property(libs GLOBAL PROPERTY QX_LOADED_ON_USE)
  if(NOT libs)
    return()
  endif()
  qx_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    if(type STREQUAL "EXECUTABLE" AND NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/platform(/|$)")
      add_dependencies(${t} ${libs})
    endif()
  endforeach()
endfunction()

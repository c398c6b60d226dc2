# Helpers shared by every folder of the tree.
#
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
  if(tests)
    qx_test_binary(${name}_tests SOURCES ${tests} LIBS ${QX_TESTDEPS}
                   WHOLE ${name} ${QX_DEPS} SHUFFLE_SHARDS ${QX_SHUFFLE_SHARDS})
  endif()
endfunction()

# qx_whole(TARGET LIB...) links static components whole into TARGET.
function(qx_whole target)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files $<TARGET_FILE:${lib}>)
    add_dependencies(${target} ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive
                        Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# qx_test_binary(NAME SOURCES ... LIBS ...) one GoogleTest binary, run in a
# temporary folder of its own (cmake/test_folder.cpp).  ctest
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
include(GoogleTest)
function(qx_test_binary name)
  cmake_parse_arguments(QX "" "SHUFFLE_SHARDS" "SOURCES;LIBS;WHOLE" ${ARGN})
  # test_folder.cpp: each test program works in a temporary folder of its own.
  add_executable(${name} ${QX_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_folder.cpp)
  target_link_libraries(${name} PRIVATE ${QX_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  if(QX_WHOLE)
    qx_whole(${name} ${QX_WHOLE})
  endif()
  target_compile_definitions(${name} PRIVATE
    QX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  string(REGEX REPLACE "_tests$" "" prefix ${name})
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
  set(shards ${QX_SHUFFLE_SHARDS})
  if(NOT shards)
    list(LENGTH QX_SOURCES count)
    math(EXPR shards "(${count} + 23) / 24")
  endif()
  if(shards LESS_EQUAL 1)
    add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle)
    set_tests_properties(${name}.shuffled PROPERTIES TIMEOUT 900 LABELS shuffled COST 1000)
  else()
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      math(EXPR k "${i} + 1")
      set(test ${name}.shuffled.${k}of${shards})
      add_test(NAME ${test} COMMAND ${name} --gtest_shuffle)
      set_tests_properties(${test} PROPERTIES TIMEOUT 900 LABELS shuffled COST 1000
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
endfunction()

# qx_part(NAME FOLDER MODULE DELIVERABLE [DEPS ...]) builds the *.cpp files below FOLDER (tests,
# fuzz targets and program mains excluded) into a static library whose tests
# belong to the deliverable's own test binary (see qx_deliverable_tests).
function(qx_part name folder)
  cmake_parse_arguments(QX "" "MODULE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(test|fuzz|main)\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Functions registered by name belong to the deliverable that defines them.
  target_compile_definitions(${name} PRIVATE QX_MODULE="${QX_MODULE}")
  target_link_libraries(${name} PUBLIC ${QX_DEPS} Threads::Threads ${CMAKE_DL_LIBS})
endfunction()

# qx_deliverable_tests(DELIVERABLE FOLDER...) gathers every "*_test.cpp" below
# the folders into DELIVERABLE_tests, linked against the built deliverable.
function(qx_deliverable_tests deliverable)
  set(tests)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE t CONFIGURE_DEPENDS ${folder}/*_test.cpp)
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

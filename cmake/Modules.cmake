# trainsim_module(NAME <target> DIR <folder> [DEPS <targets...>])
# A static library made of every .cpp below DIR. An empty folder still makes a library,
# so modules that are still being written can be linked against. Each call also records the
# module (global properties TRAINSIM_MODULES and TRAINSIM_MODULE_DIR_<name>): that record is the
# one list of modules, from which the executables' module list and the test programs are made.
function(trainsim_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TRAINSIM_MODULES ${M_NAME})
  set_property(GLOBAL PROPERTY TRAINSIM_MODULE_DIR_${M_NAME} ${M_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${M_DIR}/*.cpp)
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${M_NAME}_empty.cpp)
    file(WRITE ${stub} "// ${M_NAME} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${M_NAME} STATIC ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
endfunction()

# trainsim_register_tests(<target>)
# Every case of a GoogleTest program becomes its own CTest test, named <target>.<Suite>.<Case>
# and labelled <target>, so that `ctest -j` spreads one long program over the cores, reports
# each case's time, and runs each case in a fresh process (nothing carried over from an earlier
# case). The cases are listed when ctest runs, not after each link, which keeps the build lean.
# The checkout's and the build's folders are compiled into test_support, so no environment is
# needed (TRAINSIM_SOURCE_DIR / TRAINSIM_BINARY_DIR still override them).
include(GoogleTest)
function(trainsim_register_tests target)
  gtest_discover_tests(${target}
    TEST_PREFIX "${target}."
    EXTRA_ARGS --gtest_brief=1
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 900 LABELS ${target})
endfunction()

# trainsim_tests(NAME <target> DIR <folder> [DEPS <targets...>])
# One GoogleTest program made of every .cpp below DIR, its cases registered with CTest.
# Does nothing while the folder has no tests.
function(trainsim_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE test_support ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  trainsim_register_tests(${T_NAME})
endfunction()

# trainsim_bench(NAME <target> SOURCES <files...> [DEPS <targets...>])
function(trainsim_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
endfunction()

# trainsim_modules_under(<out-var> <folder prefix>)
# The recorded modules whose folder lies below the prefix, in the order they were declared.
function(trainsim_modules_under out prefix)
  get_property(all GLOBAL PROPERTY TRAINSIM_MODULES)
  set(found)
  foreach(m ${all})
    get_property(dir GLOBAL PROPERTY TRAINSIM_MODULE_DIR_${m})
    string(FIND "${dir}/" "${prefix}/" at)
    if(at EQUAL 0)
      list(APPEND found ${m})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

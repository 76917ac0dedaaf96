# trainsim_module(NAME <target> DIR <folder> [DEPS <targets...>])
# A static library made of every .cpp below DIR. An empty folder still makes a library,
# so modules that are still being written can be linked against.
function(trainsim_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS" ${ARGN})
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

# trainsim_tests(NAME <target> DIR <folder> [DEPS <targets...>])
# One GoogleTest program made of every .cpp below DIR, registered with CTest.
# Does nothing while the folder has no tests.
function(trainsim_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE test_support ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "TRAINSIM_SOURCE_DIR=${CMAKE_SOURCE_DIR};TRAINSIM_BINARY_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 900)
endfunction()

# trainsim_bench(NAME <target> SOURCES <files...> [DEPS <targets...>])
function(trainsim_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
endfunction()

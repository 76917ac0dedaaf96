# The sample store content: trainsim-contentgen makes it from assets/store (and the route
# layouts' station names) into ${CMAKE_BINARY_DIR}/content at build time; nothing binary is
# kept in the repository. The game, `trainsim serve` and the tests serve that folder beside
# assets/server.
set(TRAINSIM_STORE_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

file(GLOB contentgen_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/contentgen/*.cpp)
set(contentgen_main ${CMAKE_SOURCE_DIR}/src/app/contentgen/trainsim_contentgen.cpp)
list(REMOVE_ITEM contentgen_sources ${contentgen_main})
add_executable(trainsim-contentgen ${contentgen_main} ${contentgen_sources})
target_include_directories(trainsim-contentgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(trainsim-contentgen PRIVATE engine_io engine_net)

find_program(TRAINSIM_ESPEAK espeak-ng)
if(TRAINSIM_ESPEAK)
  set(contentgen_speech --espeak ${TRAINSIM_ESPEAK})
else()
  set(contentgen_speech)
  message(STATUS "espeak-ng missing: the sample store's station announcements are synthesised chimes")
endif()

file(GLOB contentgen_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/store/*.json
     ${CMAKE_SOURCE_DIR}/assets/routes/*.json)
add_custom_command(
  OUTPUT ${TRAINSIM_STORE_CONTENT_DIR}/index.json
  COMMAND trainsim-contentgen --descriptions ${CMAKE_SOURCE_DIR}/assets/store
          --routes ${CMAKE_SOURCE_DIR}/assets/routes --out ${TRAINSIM_STORE_CONTENT_DIR} ${contentgen_speech}
  DEPENDS trainsim-contentgen ${contentgen_inputs}
  COMMENT "Making the sample store content"
  VERBATIM)
add_custom_target(store_content ALL DEPENDS ${TRAINSIM_STORE_CONTENT_DIR}/index.json)

# Whatever may start the local content server has the content: the game and every test program.
target_compile_definitions(app_cli PRIVATE TRAINSIM_STORE_CONTENT_DIR="${TRAINSIM_STORE_CONTENT_DIR}")
add_dependencies(trainsim store_content)
if(TARGET test_support)
  target_compile_definitions(test_support PRIVATE TRAINSIM_STORE_CONTENT_DIR="${TRAINSIM_STORE_CONTENT_DIR}")
  get_property(content_modules GLOBAL PROPERTY TRAINSIM_MODULES)
  foreach(t ${content_modules} scenario)
    if(TARGET ${t}_tests)
      add_dependencies(${t}_tests store_content)
    endif()
  endforeach()
  # The generator's own tests: its sources again, beside the content it made.
  file(GLOB contentgen_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/app/contentgen/*.cpp)
  if(contentgen_tests)
    add_executable(app_contentgen_tests ${contentgen_tests} ${contentgen_sources})
    target_include_directories(app_contentgen_tests PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(app_contentgen_tests PRIVATE test_support engine_io engine_net GTest::gtest GTest::gmock
                          GTest::gtest_main)
    add_dependencies(app_contentgen_tests store_content)
    trainsim_register_tests(app_contentgen_tests)
  endif()
endif()

# Shared fixture: temporary data folder, stepped engine, fake clock, seeded random, log capture.
trainsim_module(NAME test_support DIR tests/support DEPS engine_core GTest::gtest)
target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(test_support PRIVATE TRAINSIM_CHECKOUT_DIR="${CMAKE_SOURCE_DIR}")

# One test program per module: tests/<folder> tests the module of src/<folder> (a module whose
# test folder is empty or missing has no program).
get_property(trainsim_all_modules GLOBAL PROPERTY TRAINSIM_MODULES)
foreach(mod ${trainsim_all_modules})
  get_property(dir GLOBAL PROPERTY TRAINSIM_MODULE_DIR_${mod})
  if(NOT dir MATCHES "^src/")
    continue()
  endif()
  string(REGEX REPLACE "^src/" "tests/" test_dir "${dir}")
  trainsim_tests(NAME ${mod}_tests DIR ${test_dir} DEPS ${mod})
endforeach()

# End-to-end runs of whole scenes in stepped mode.
trainsim_tests(NAME scenario_tests DIR tests/scenarios DEPS app_cli)

# The command-line tests also run the built game as a child process (signals, exit codes).
if(TARGET app_cli_tests)
  add_dependencies(app_cli_tests trainsim)
endif()

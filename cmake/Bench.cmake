# The benchmarks set up their engines with the tests' support library (temporary folders, the
# checkout's assets, the headless engine options), so they need the test build.
if(NOT TARGET test_support)
  message(STATUS "Benchmarks skipped: they need TRAINSIM_BUILD_TESTS=ON")
  return()
endif()

trainsim_bench(NAME bench_engine SOURCES bench/bench_engine.cpp DEPS engine_core test_support)
trainsim_bench(NAME bench_railroad SOURCES bench/bench_railroad.cpp DEPS kits_railroad test_support)
trainsim_bench(NAME bench_drive SOURCES bench/bench_drive.cpp DEPS game_scenes test_support)
trainsim_bench(NAME bench_io SOURCES bench/bench_io.cpp DEPS game_core_files test_support)
trainsim_bench(NAME bench_http SOURCES bench/bench_http.cpp DEPS engine_net test_support)
trainsim_bench(NAME bench_ui SOURCES bench/bench_ui.cpp DEPS kits_tween test_support)
trainsim_bench(NAME bench_audio SOURCES bench/bench_audio.cpp DEPS engine_audio test_support)
trainsim_bench(NAME bench_desktop SOURCES bench/bench_desktop.cpp DEPS app_desktop test_support)
trainsim_bench(NAME bench_store SOURCES bench/bench_store.cpp DEPS game_services_store test_support)

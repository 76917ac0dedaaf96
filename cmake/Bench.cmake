trainsim_bench(NAME bench_engine SOURCES bench/bench_engine.cpp DEPS engine_core)
trainsim_bench(NAME bench_railroad SOURCES bench/bench_railroad.cpp DEPS kits_railroad)

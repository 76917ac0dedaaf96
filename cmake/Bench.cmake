trainsim_bench(NAME bench_engine SOURCES bench/bench_engine.cpp DEPS engine_core)

// Download throughput of a 64 MiB body from the local content server on 127.0.0.1: through the
// engine's HTTP client (stepping frames as fast as the CPU allows) and through the curl
// command-line tool, in the same run. The client keeps the body in memory, so the tool is
// measured doing the same work (writing into a file in /dev/shm, which is memory) as well as
// throwing the body away (/dev/null). Prints the throughputs and the like-for-like ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/net/ContentServer.h"
#include "engine/net/HttpRequest.h"

namespace fs = std::filesystem;

namespace {

// The size_t operand makes the shift run in that type: 64 << 20 is 67,108,864 bytes.
constexpr std::size_t kBodyBytes = std::size_t{64} << 20;

// Sums over the successful downloads of one benchmark, read by main at the end. Five downloads in
// 0.5 s give 320 MiB / 0.5 s = 640 MiB/s. With no time recorded MiBps returns 0, which main takes
// as not measured.
struct Totals {
  double bytes = 0;
  double seconds = 0;
  double MiBps() const { return seconds > 0 ? bytes / seconds / (1 << 20) : 0; }
};
Totals g_client;
Totals g_tool;        // to /dev/null
Totals g_toolMemory;  // to memory

// Member order matters: dir is initialised from tmp, so tmp has to be declared first.
struct Fixture {
  testing_support::TempDir tmp;
  fs::path dir = tmp.path();
  std::unique_ptr<engine::ContentServer> server;
  std::string url;

  Fixture() {
    fs::create_directories(dir / "content");
    std::ofstream out(dir / "content" / "big.bin", std::ios::binary);
    // One block of 1 MiB is filled from a fixed seed and written 64 times, which gives the same
    // body every run without generating 64 MiB of random numbers. The block size must divide
    // kBodyBytes exactly, or the size check in BM_EngineClient would fail.
    std::string block(1 << 20, '\0');
    std::mt19937 rng(7);
    for (auto& c : block) c = static_cast<char>(rng());
    for (std::size_t i = 0; i < kBodyBytes / block.size(); ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    // Closing flushes the stream, so the whole file is there before the server can be asked for
    // it.
    out.close();
    server = std::make_unique<engine::ContentServer>(dir / "content");
    std::string error;
    if (!server->Start(0, &error)) {
      std::fprintf(stderr, "bench_http: %s\n", error.c_str());
      std::exit(1);
    }
    url = server->baseUrl() + "/big.bin";
  }
  ~Fixture() { server.reset(); }  // before its folder goes
};

// Built by the first benchmark that asks, ahead of its timed loop, and shared by the rest; it is
// destroyed at program exit.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_EngineClient(benchmark::State& state) {
  Fixture& f = Shared();
  engine::Engine eng(bench::QuietOptions());
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto r = engine::HttpRequest::GetBundle(f.url);
    r->Send();
    while (!r->IsDone()) eng.Step();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The length is checked as well as the result, so a short body can't count as a full download.
    // A failure leaves the totals untouched.
    if (r->result() != engine::HttpResult::Success || r->data().size() != kBodyBytes) {
      state.SkipWithError(("download failed: " + r->error()).c_str());
      break;
    }
    g_client.bytes += static_cast<double>(kBodyBytes);
    g_client.seconds += s;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}
// Wall time is what counts here, as it is for the tool, whose work happens in another process.
BENCHMARK(BM_EngineClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The time includes starting the shell and curl, not the transfer alone. With -f an HTTP error
// gives a non-zero exit code, so an error page is not counted as a download.
void RunTool(benchmark::State& state, const std::string& target, Totals& totals) {
  Fixture& f = Shared();
  std::string cmd = "curl -s -f -o '" + target + "' '" + f.url + "'";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) {
      state.SkipWithError("the curl tool failed (is it installed?)");
      break;
    }
    totals.bytes += static_cast<double>(kBodyBytes);
    totals.seconds += s;
    // The file is deleted with the clock stopped, so each iteration creates a new one and 64 MiB
    // of memory is not left in use. The device /dev/null must not be deleted.
    if (target != "/dev/null") {
      state.PauseTiming();
      std::error_code ec;
      fs::remove(target, ec);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

void BM_CurlTool(benchmark::State& state) { RunTool(state, "/dev/null", g_tool); }
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Where /dev/shm does not exist, g_toolMemory stays at zero and main leaves out the ratio.
void BM_CurlToolToMemory(benchmark::State& state) {
  const fs::path shm = "/dev/shm";
  if (!fs::is_directory(shm)) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  // The process id in the name keeps two runs at the same time from writing to one file.
  RunTool(state, (shm / ("bench_http_" + std::to_string(::getpid()) + ".bin")).string(), g_toolMemory);
}
BENCHMARK(BM_CurlToolToMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the summary needs the totals, which are
// complete only after the benchmarks have run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n64 MiB over loopback: engine client %.1f MiB/s, curl tool to memory %.1f MiB/s, to /dev/null %.1f MiB/s",
              g_client.MiBps(), g_toolMemory.MiBps(), g_tool.MiBps());
  // Either figure is zero when its benchmark was filtered out, skipped or failed at once; the
  // check also prevents a division by zero.
  if (g_toolMemory.MiBps() > 0 && g_client.MiBps() > 0)
    std::printf(", ratio client/tool (both to memory) %.2f", g_client.MiBps() / g_toolMemory.MiBps());
  std::printf("\n");
  return 0;
}

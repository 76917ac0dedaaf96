// What players wait for in io: opening a downloaded content bundle (a 32 MiB pack of stored
// sounds and textures, read and decoded on the worker, delivered to the main thread) and
// appending a record to a stored list of 1,000 records.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/AudioClip.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "game/core/files/StoreAPI.h"

using namespace engine;
namespace fs = std::filesystem;

namespace benchio {
struct TrainSfxModel {
  std::optional<std::string> bundleName;
  std::optional<std::string> routeName;
  bool isApply = false;
};
// Lists the fields that take part in the JSON conversion, which both the prepared list text and
// SaveData rely on.
TRAINSIM_JSON_RECORD(TrainSfxModel, bundleName, routeName, isApply)
}  // namespace benchio

namespace {

using bench::QuietOptions;

// 16-bit mono PCM WAV of `frames` samples of a simple saw.
Bytes MakeWav(std::uint32_t frames) {
  Bytes out;
  // Both helpers write the low byte first, the order WAV requires, whatever the byte order of the
  // machine.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { out.push_back(static_cast<std::uint8_t>(v)); out.push_back(static_cast<std::uint8_t>(v >> 8)); };
  const std::uint32_t dataBytes = frames * 2;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data header
  // make 36, plus the samples.
  u32(36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // Format chunk: 16 bytes long, PCM, one channel, 44,100 Hz, 88,200 bytes a second (44,100 x 2),
  // 2 bytes a frame, 16 bits a sample. Changing one of these means changing those derived from it.
  u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(dataBytes);
  // The value climbs by 97 a sample and wraps at 65,536, so one tooth lasts about 676 samples.
  for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i * 97) & 0xFFFF));
  return out;
}

// Fills the pixels from a linear congruential generator, so a given seed yields the same picture
// each time. The byte is taken from bit 16 up because the low bits of such a generator repeat
// after short periods, which PNG compression could exploit.
Bytes MakeNoisePng(int side, unsigned seed) {
  Texture2D t(side, side);
  for (auto& b : t.pixels()) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return t.EncodeToPNG();
}

// About 32 MiB: eight 2 MiB sounds and four 1024 x 1024 textures that do not compress.
const fs::path& BundleFile() {
  // The static initialiser runs once, so the pack is built by the first benchmark that needs it
  // and reused by the others. It makes the folder itself, as callers ask for the pack before they
  // create an Engine.
  static const fs::path path = [] {
    fs::create_directories(QuietOptions().dataDir);
    std::vector<BundleItem> items;
    for (int i = 0; i < 8; ++i) items.push_back({"sound" + std::to_string(i), AssetKind::Audio, "s" + std::to_string(i) + ".wav", MakeWav(1u << 20)});
    for (int i = 0; i < 4; ++i)
      items.push_back({"tex" + std::to_string(i), AssetKind::Texture, "t" + std::to_string(i) + ".png", MakeNoisePng(1024, 7u + i)});
    const fs::path p = QuietOptions().dataDir / "pack32.bundle";
    WriteFileAtomic(p, BuildBundle(items));
    return p;
  }();
  return path;
}

}  // namespace

// CPU time of every thread of the process and its page faults, for figures that a busy
// machine moves less than wall time.
struct ProcessUsage {
  double cpuMs = 0;
  long faults = 0;
  // RUSAGE_SELF adds up all threads of the process, so decoding on workers is included. The
  // figures are running totals: take one reading before and one after, and subtract.
  static ProcessUsage Now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_minflt + u.ru_majflt};
  }
};

static void BM_OpenBundle32MiB(benchmark::State& state) {
  const fs::path& path = BundleFile();
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  Engine eng(QuietOptions());
  // Read after the pack is written and the engine is up, so neither counts towards the figures per
  // open.
  const ProcessUsage before = ProcessUsage::Now();
  for (auto _ : state) {
    auto req = AssetBundle::LoadFromFileAsync(path.string());
    // Frames are stepped until the request reports that it is done. The short sleep keeps this
    // thread from spinning, which would inflate cpu_ms and compete with the workers; in return the
    // wall time can include a little waiting after the work is finished.
    while (!req->IsDone()) {
      eng.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!req->assetBundle()) {
      state.SkipWithError("bundle did not open");
      break;
    }
    benchmark::DoNotOptimize(req->assetBundle()->entries().size());
    req->assetBundle()->Unload(true);
  }
  const ProcessUsage after = ProcessUsage::Now();
  // At least 1, so that a run that failed before completing an iteration does not divide by zero.
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["MiB"] = static_cast<double>(size) / (1 << 20);
  // All threads' CPU time and page faults per open.
  state.counters["cpu_ms"] = (after.cpuMs - before.cpuMs) / n;
  state.counters["faults"] = static_cast<double>(after.faults - before.faults) / n;
}
BENCHMARK(BM_OpenBundle32MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pack without a request or any frames stepped, for comparison with the asynchronous
// open. Unloading is inside the timed loop in both.
static void BM_LoadBundle32MiBOnTheCallingThread(benchmark::State& state) {
  const fs::path& path = BundleFile();
  Engine eng(QuietOptions());
  for (auto _ : state) {
    auto b = AssetBundle::LoadFromFile(path.string());
    if (!b) {
      state.SkipWithError("bundle did not open");
      break;
    }
    b->Unload(true);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_LoadBundle32MiBOnTheCallingThread)->Unit(benchmark::kMillisecond);

static void BM_ParseBundle32MiBInMemory(benchmark::State& state) {
  // Read once before the loop, so the timing covers parsing and freeing the result but no file
  // access.
  const auto bytes = ReadBinaryFile(BundleFile()).value();
  for (auto _ : state) {
    std::string err;
    auto b = AssetBundle::Parse(bytes, BundleLimits{}, &err);
    benchmark::DoNotOptimize(b);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseBundle32MiBInMemory)->Unit(benchmark::kMillisecond);

// The pieces of an open, one asset at a time on one thread: what the slowest worker of the
// pool waits on.
static void BM_DecodeOneAsset(benchmark::State& state) {
  // Argument 0 selects the sound and 1 the texture. Both are made as for the pack, the texture
  // with the seed of its first one, so the times relate directly to BM_OpenBundle32MiB.
  const bool texture = state.range(0) == 1;
  const Bytes bytes = texture ? MakeNoisePng(1024, 7u) : MakeWav(1u << 20);
  for (auto _ : state) {
    if (texture) {
      // A new object each time, so no iteration can reuse the pixel storage of the one before.
      Texture2D t;
      if (!t.LoadImage(bytes)) state.SkipWithError("does not decode");
      benchmark::DoNotOptimize(t.pixels().data());
    } else {
      auto clip = AudioClip::Decode(bytes);
      if (!clip) state.SkipWithError("does not decode");
      benchmark::DoNotOptimize(clip->data().data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(texture ? "1024 x 1024 PNG" : "2 MiB WAV");
}
BENCHMARK(BM_DecodeOneAsset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_SaveDataInto1000Records(benchmark::State& state) {
  Engine eng(QuietOptions());
  const std::string list = "ST250829ANMODL";
  std::vector<benchio::TrainSfxModel> records(1000);
  for (int i = 0; i < 1000; ++i) {
    records[i].bundleName = "Announcement" + std::to_string(i);
    records[i].routeName = "Route" + std::to_string(i % 7);
  }
  const std::string text = ToJsonText(OrderedJson(records));
  // Records are identified by bundle name. The stored names run from Announcement0 to
  // Announcement999, so NewAnnouncement matches none of them and is a new record.
  auto key = [](const benchio::TrainSfxModel& m) { return m.bundleName.value_or(""); };
  benchio::TrainSfxModel fresh;
  fresh.bundleName = "NewAnnouncement";
  for (auto _ : state) {
    // The list is put back to its 1000 records with the clock stopped. Otherwise the second
    // iteration would find NewAnnouncement already stored and no longer measure adding a record to
    // a list of this size.
    state.PauseTiming();
    WriteFileAtomic(StoreAPI::ListPath(list), text);
    state.ResumeTiming();
    if (!StoreAPI::SaveData<benchio::TrainSfxModel>(list, fresh, key)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveDataInto1000Records)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

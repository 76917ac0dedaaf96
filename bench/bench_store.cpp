// What a player waits for when a store tab opens: a catalogue of 1,000 records parsed into the
// tab's records and id index, then every record's thumbnail and bundle looked up in the store
// folders (half of them cached).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/services/store/GameStore.h"

using namespace engine;
using bench::QuietOptions;
namespace fs = std::filesystem;

namespace {

// Two benchmarks share one generated catalogue text: one times the parse alone, the other the
// parse followed by the model build and both folder checks, so the gap between them is roughly the
// cost of the later steps. Each starts its own engine and builds the text before its timed loop.
// The combined one also writes its cache files first, and counts the records found afterwards to
// prove that the lookups hit.
constexpr int kRecords = 1000;

// The using declarations make these members public here, so the benchmark can run each step
// directly and read the records.
class BenchStore : public GameStore {
 public:
  using GameStore::BuildModelData;
  using GameStore::CheckBundleInStorage;
  using GameStore::CheckThumbnailInStorage;
  using GameStore::storeData;
};

std::string Catalogue() {
  auto list = nlohmann::json::array();
  for (int i = 0; i < kRecords; ++i) {
    const std::string title = "Item" + std::to_string(i);
    // The title ends both URLs and also names the files CacheHalf writes; the two must stay in
    // step or the lookups miss. The remainders vary the types: record 7 gets adType 1, storeType 2
    // and CoachType 7.
    list.push_back({{"id", i},
                    {"title", title},
                    {"description", "A livery for the long-distance express, repainted in the colours of the line."},
                    {"thumbnailUrl", "https://store.example/KVR/Images/" + title + ".png"},
                    {"bundleUrl", "https://store.example/KVR/Bundles/" + title},
                    {"bundleSize", "14 MB"},
                    {"publisherName", "Trainsim Studio"},
                    {"adType", i % 3},
                    {"Status", 0},
                    {"TrainIndex", i % 5},
                    {"storeType", i % 5},
                    {"LocomotiveType", i % 6},
                    {"CoachType", i % 9}});
  }
  return list.dump();
}

// Half the records have their thumbnail and bundle in the store folders.
void CacheHalf() {
  // The folders must come first: an ofstream does not create missing directories, and a failed
  // open would pass silently here.
  GameStore::CreateDirectory();
  for (int i = 0; i < kRecords; i += 2) {
    const std::string title = "Item" + std::to_string(i);
    std::ofstream(GameStore::ThumbnailFolderPath() / (title + ".png")) << "x";
    std::ofstream(GameStore::GameBundleFolderPath() / title) << "x";
  }
}

}  // namespace

static void BM_StoreCatalogue1000ParseAndCacheCheck(benchmark::State& state) {
  Engine eng(QuietOptions());
  CacheHalf();
  const std::string text = Catalogue();
  auto* store = GameObject::Create("Store")->AddComponent<BenchStore>();
  std::size_t cached = 0;
  for (auto _ : state) {
    // A fresh parse replaces the records on every pass, so no availability flag carries over from
    // the pass before.
    store->storeData = GameStore::ParseCatalogue(text, "bench");
    store->BuildModelData();
    store->CheckThumbnailInStorage({});
    store->CheckBundleInStorage({});
    cached = 0;
    for (const auto& r : store->storeData) cached += r.hasBundleAvailable ? 1 : 0;
    benchmark::DoNotOptimize(cached);
  }
  // Even indices 0 to 998 were cached, so 500 hits are expected; any other count fails the
  // benchmark instead of reporting a time for the wrong work.
  if (cached != kRecords / 2) state.SkipWithError("cache state is wrong");
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StoreCatalogue1000ParseAndCacheCheck)->Unit(benchmark::kMillisecond);

static void BM_StoreCatalogue1000ParseOnly(benchmark::State& state) {
  Engine eng(QuietOptions());
  const std::string text = Catalogue();
  // The parsed result is a temporary, so freeing it is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(GameStore::ParseCatalogue(text, "bench"));
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StoreCatalogue1000ParseOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

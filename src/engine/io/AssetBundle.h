// Content bundles: a zip archive with a manifest "bundle.json" that lists the assets in order:
//
//   {"assets":[{"name":"LocoHorn","kind":"text","file":"LocoHorn.json"},
//              {"name":"hornA_start","kind":"audio","file":"hornA_start.wav"}]}
//
// Kinds: "text" (UTF-8), "texture" (PNG or JPEG) and "audio" (WAV, OGG or FLAC). Opening reads
// the whole archive in memory and decodes every asset; nothing is ever extracted to disk and
// nothing in a bundle is run. A bundle is untrusted data: a file that is not a valid bundle, a
// manifest entry naming a file that is missing or a path that is not a plain relative path, an
// entry that does not decode, or anything over the size limits gives "no bundle" and a log line
// saying why - never a crash.
//
// A bundle file can be open only once at a time: opening a file that is already open (not yet
// unloaded) gives "no bundle", so a forgotten Unload shows at the next open instead of leaking.
//
//   auto request = AssetBundle::LoadFromFileAsync(path);   // reads and decodes on a worker
//   co_await request;                                      // result arrives on the main thread
//   if (auto bundle = request->assetBundle()) { ...; bundle->Unload(true); }
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Routine.h"
#include "engine/io/AudioClip.h"
#include "engine/io/TextAsset.h"
#include "engine/io/Texture2D.h"

namespace engine {

// Size caps applied while opening a bundle.
struct BundleLimits {
  std::size_t maxBundleBytes = 256u << 20;        // the archive file
  std::size_t maxEntryBytes = 64u << 20;          // one entry, uncompressed
  std::size_t maxTotalBytes = 512u << 20;         // every listed entry, uncompressed
  std::size_t maxManifestBytes = 1u << 20;        // bundle.json
  // Pixels and samples once decoded (4 bytes each): a small compressed image can stand for a
  // huge one, so the file sizes alone do not bound memory.
  std::size_t maxDecodedBytes = std::size_t{1} << 30;
  std::size_t maxAssets = 4096;                   // manifest entries
};

enum class AssetKind { Text, Texture, Audio };

class AssetBundle {
 public:
  using Asset = std::variant<std::shared_ptr<TextAsset>, std::shared_ptr<Texture2D>, std::shared_ptr<AudioClip>>;
  struct Entry {
    std::string name;
    AssetKind kind;
    std::string file;
    Asset asset;
  };

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // The limits used when none are given. Tests lower them to reach the caps with small files.
  static BundleLimits& DefaultLimits();

  // Opens asynchronously; see AssetBundleCreateRequest.
  static std::shared_ptr<class AssetBundleCreateRequest> LoadFromFileAsync(std::string path);
  static std::shared_ptr<class AssetBundleCreateRequest> LoadFromFileAsync(std::string path, BundleLimits limits);
  // Opens at once on the calling thread (main thread: it registers the bundle as open).
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, BundleLimits limits,
                                                   std::string* error = nullptr);

  // Parses and decodes an archive in memory without registering it as open: safe on any thread.
  // Used by the loaders above and by tools that only inspect bundles.
  // The assets are read and decoded on the shared WorkerPool; faults are reported as if they
  // had been met in manifest order.
  static std::shared_ptr<AssetBundle> Parse(const Bytes& archive, const BundleLimits& limits, std::string* error);
  static std::shared_ptr<AssetBundle> ParseMemory(const std::uint8_t* archive, std::size_t size,
                                                  const BundleLimits& limits, std::string* error);

  const std::string& name() const { return name_; }
  // False after Unload.
  bool isLoaded() const { return loaded_; }

  // Whether any asset of that name is in the bundle.
  bool Contains(const std::string& assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  const std::vector<Entry>& entries() const { return entries_; }

  // The first asset of that name and type, or nullptr. The same object on every call.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetName) const {
    for (const auto& e : entries_) {
      if (e.name != assetName) continue;
      if (auto* p = std::get_if<std::shared_ptr<T>>(&e.asset)) return *p;
    }
    return nullptr;
  }
  // Every asset of type T, in manifest order.
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : entries_)
      if (auto* p = std::get_if<std::shared_ptr<T>>(&e.asset)) out.push_back(*p);
    return out;
  }

  // Closes the bundle. With keepLoadedObjects the assets handed out stay intact and belong to
  // whoever holds them; without it they are emptied as well (textures 0x0, clips silent and
  // empty, texts cleared), as when a bundle's objects are destroyed with it.
  void Unload(bool keepLoadedObjects);

  // Bundles opened on the main thread and not yet unloaded (or destroyed).
  static int OpenCount();
  static bool IsOpen(const std::string& path);

 private:
  AssetBundle() = default;
  friend class AssetBundleCreateRequest;
  // Registers the bundle as open under `path`; false if that file is open already.
  bool Register(const std::string& path);

  std::string name_;
  std::string key_;  // the canonical path while registered
  bool loaded_ = true;
  std::vector<Entry> entries_;
};

// The pending open of a bundle file, awaitable from a routine. The file is read and decoded on
// a worker thread; the result is delivered on the main thread at the start of a later frame.
// Cancel (called when the awaiting routine stops) means the bundle is dropped as soon as it
// arrives, so an abandoned open never leaves a bundle open.
class AssetBundleCreateRequest : public PendingOperation {
 public:
  bool IsDone() const override;
  void Cancel() override;

  // The bundle, or nullptr when the open failed (or was cancelled). Valid once IsDone().
  std::shared_ptr<AssetBundle> assetBundle() const;
  // Why the open failed; empty on success.
  const std::string& error() const;
  float progress() const { return IsDone() ? 1.0f : 0.0f; }

  struct State;
  explicit AssetBundleCreateRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine

#include "engine/io/AssetBundle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/io/WorkerPool.h"

namespace engine {

namespace {

// One background thread opens bundles, in the order they were asked for (sharing each one's
// reading and decoding with the WorkerPool). It is joined when the program ends.
class BundleWorker {
 public:
  static BundleWorker& Get() {
    // The pool its jobs share work with is made first, so it is destroyed after this worker
    // has finished its last job.
    WorkerPool::Shared();
    static BundleWorker worker;
    return worker;
  }
  void Run(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      jobs_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    cv_.notify_one();
  }
  ~BundleWorker() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Loop() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool stop_ = false;
};

// Files of bundles that are open now (main thread only). Never destroyed, so a bundle held in
// static state can still unregister while the program exits.
std::set<std::string>& OpenSet() {
  static auto* open = new std::set<std::string>();
  return *open;
}

std::string KeyFor(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  return ec ? path : canonical.string();
}

// A manifest's file must be a relative path of plain names inside the archive.
bool IsPlainRelativePath(const std::string& file) {
  if (file.empty() || file.front() == '/') return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = file.find('/', start);
    const std::string segment = file.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!IsPlainFileName(segment)) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Why an entry is not where the manifest expects it, when the archive holds it under another
// path: the common slip is an archive made from outside the folder ("bsdtar -a -cf x.zip ."
// stores "./bundle.json") or of the folder itself ("zip -r x.zip dir" stores "dir/...").
std::string MisplacedEntryHint(zip_t* za, const std::string& file) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* n = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    if (n == nullptr) continue;
    const std::string name(n);
    if (name.size() <= file.size() || name.compare(name.size() - file.size(), file.size(), file) != 0 ||
        name[name.size() - file.size() - 1] != '/')
      continue;
    if (name.rfind("./", 0) == 0) {
      return " (it holds '" + name + "': entry names must not begin with \"./\"; make the archive from inside "
             "the folder, naming the files, e.g. bsdtar -a -cf x.zip bundle.json ...)";
    }
    return " (it holds '" + name + "': the bundle's files must be at the top of the archive, not in a folder)";
  }
  return "";
}

// Entry names must be unique: with two entries of one name, which one a reader finds is up to
// the reader. (libzip refuses duplicates only under its header check, which is not used.)
bool CheckEntryNames(zip_t* za, std::string& error) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  std::set<std::string> seen;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* n = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    if (n == nullptr) {
      error = std::string("not a bundle archive (entry ") + std::to_string(i) + " has no readable name)";
      return false;
    }
    if (!seen.insert(n).second) {
      error = std::string("the archive holds two entries named '") + n + "'";
      return false;
    }
  }
  return true;
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// An entry's bytes, read whole. Not zero-filled first: every byte is read over at once.
struct EntryBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

// Finds an entry and checks what its directory record claims: present, readable, not
// encrypted, within `cap` bytes.
bool LocateEntry(zip_t* za, const std::string& file, std::size_t cap, zip_uint64_t& index, std::size_t& size,
                 std::string& error, zip_stat_t* statOut = nullptr) {
  const zip_int64_t idx = zip_name_locate(za, file.c_str(), 0);
  if (idx < 0) {
    error = "the archive has no entry '" + file + "'" + MisplacedEntryHint(za, file);
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, static_cast<zip_uint64_t>(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = "entry '" + file + "' cannot be read: " + zip_strerror(za);
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    error = "entry '" + file + "' is encrypted";
    return false;
  }
  if (st.size > cap) {
    error = "entry '" + file + "' is " + std::to_string(st.size) + " bytes, over the limit of " +
            std::to_string(cap);
    return false;
  }
  index = static_cast<zip_uint64_t>(idx);
  size = static_cast<std::size_t>(st.size);
  if (statOut != nullptr) *statOut = st;
  return true;
}

// Reads a located entry whole, refusing it when it yields fewer bytes than it claims (a
// cut-off archive) or fails its checksum.
bool ReadLocated(zip_t* za, const std::string& file, zip_uint64_t index, std::size_t size, EntryBytes& out,
                 std::string& error) {
  zip_file_t* zf = zip_fopen_index(za, index, 0);
  if (zf == nullptr) {
    error = "entry '" + file + "' cannot be opened: " + zip_strerror(za);
    return false;
  }
  out.data.reset(new std::uint8_t[std::max<std::size_t>(size, 1)]);
  out.size = size;
  std::size_t got = 0;
  bool ok = true;
  while (got < size) {
    const zip_int64_t n = zip_fread(zf, out.data.get() + got, size - got);
    if (n <= 0) {
      ok = false;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (ok) {
    // Reading past the stated end lets the library finish its checksum test.
    std::uint8_t extra = 0;
    if (zip_fread(zf, &extra, 1) != 0) ok = false;
  }
  std::string why = ok ? "" : zip_file_strerror(zf);
  if (zip_fclose(zf) != 0 && ok) {
    ok = false;
    why = "checksum or stream error";
  }
  if (!ok) {
    error = "entry '" + file + "' is damaged or cut short (" + why + ")";
    out = EntryBytes{};
    return false;
  }
  return true;
}

bool ReadEntry(zip_t* za, const std::string& file, std::size_t cap, EntryBytes& out, std::string& error) {
  zip_uint64_t index = 0;
  std::size_t size = 0;
  return LocateEntry(za, file, cap, index, size, error) && ReadLocated(za, file, index, size, out, error);
}

// Opens a reader over an archive in memory (the bytes are not copied and must outlive it).
std::unique_ptr<zip_t, ZipCloser> OpenArchive(const std::uint8_t* data, std::size_t size, std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(data, size, 0, &ze);
  if (src == nullptr) {
    error = std::string("not a bundle archive (") + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    return nullptr;
  }
  // No ZIP_CHECKCONS: libzip's check wants a streamed entry's local header to carry all-zero
  // sizes, while bsdtar and Info-ZIP put the uncompressed size (or Zip64 markers) there, and
  // their valid archives were refused. The central directory is what gets read; every entry is
  // checked against its CRC as it is read, and the names are checked by the caller.
  zip_t* raw = zip_open_from_source(src, ZIP_RDONLY, &ze);
  if (raw == nullptr) {
    zip_source_free(src);
    error = std::string("not a bundle archive (") + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_error_fini(&ze);
  return std::unique_ptr<zip_t, ZipCloser>(raw);
}

std::size_t DecodedBytes(const AssetBundle::Asset& asset) {
  if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(&asset)) return (*t)->pixels().size();
  if (auto* c = std::get_if<std::shared_ptr<AudioClip>>(&asset)) return (*c)->data().size() * sizeof(float);
  return 0;
}

// Stored (uncompressed) entries, nearly all of a bundle's bytes, are decoded where they lie in
// the archive instead of being copied out first, which would cost a fresh buffer as large as
// the entry. libzip does not say where an entry's data begins, so the central directory is
// walked here for the local headers' offsets. Anything unusual about an archive or an entry
// (Zip64, a name that differs between the directory and the local header, data running past
// the end) leaves that entry to libzip's reading, whose faults are what gets reported.
struct DirectoryRecord {
  std::string name;
  std::uint64_t localHeader = 0;
};

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The central directory's records in order (libzip's indices), or none.
std::vector<DirectoryRecord> ReadDirectory(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kEndRecord = 22;
  if (size < kEndRecord) return {};
  // The end record, after which only its comment may follow.
  const std::size_t lowest = size > kEndRecord + 0xFFFF ? size - kEndRecord - 0xFFFF : 0;
  std::size_t end = size - kEndRecord;
  while (true) {
    if (Le32(data + end) == 0x06054b50u && end + kEndRecord + Le16(data + end + 20) == size) break;
    if (end == lowest) return {};
    --end;
  }
  const std::uint16_t count = Le16(data + end + 10);
  const std::uint32_t dirSize = Le32(data + end + 12);
  const std::uint32_t dirOffset = Le32(data + end + 16);
  if (Le16(data + end + 4) != 0 || Le16(data + end + 6) != 0 || Le16(data + end + 8) != count ||
      count == 0xFFFF || dirSize == 0xFFFFFFFFu || dirOffset == 0xFFFFFFFFu ||
      static_cast<std::uint64_t>(dirOffset) + dirSize > end)
    return {};
  std::vector<DirectoryRecord> records;
  records.reserve(count);
  std::size_t at = dirOffset;
  const std::size_t dirEnd = static_cast<std::size_t>(dirOffset) + dirSize;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (at + 46 > dirEnd || Le32(data + at) != 0x02014b50u) return {};
    const std::size_t nameLen = Le16(data + at + 28);
    const std::size_t extraLen = Le16(data + at + 30);
    const std::size_t commentLen = Le16(data + at + 32);
    const std::uint32_t localHeader = Le32(data + at + 42);
    if (at + 46 + nameLen + extraLen + commentLen > dirEnd || localHeader == 0xFFFFFFFFu) return {};
    records.push_back({std::string(reinterpret_cast<const char*>(data + at + 46), nameLen), localHeader});
    at += 46 + nameLen + extraLen + commentLen;
  }
  return records;
}

// Where entry `index` (stored, `size` bytes) lies in the archive, or nullptr.
const std::uint8_t* StoredData(const std::uint8_t* data, std::size_t archiveSize,
                               const std::vector<DirectoryRecord>& directory, zip_uint64_t index,
                               const std::string& name, std::size_t size) {
  if (index >= directory.size() || directory[index].name != name) return nullptr;
  const std::uint64_t header = directory[index].localHeader;
  if (header + 30 > archiveSize || Le32(data + header) != 0x04034b50u) return nullptr;
  const std::size_t nameLen = Le16(data + header + 26);
  const std::size_t extraLen = Le16(data + header + 28);
  const std::uint64_t start = header + 30 + nameLen + extraLen;
  if (start > archiveSize || size > archiveSize - start) return nullptr;
  if (std::memcmp(data + header + 30, name.data(), std::min(nameLen, name.size())) != 0 || nameLen != name.size())
    return nullptr;
  return data + start;
}

// One listed asset on its way from the archive: where it is, then what reading and decoding
// it gave.
struct Pending {
  const std::string* name = nullptr;
  const std::string* file = nullptr;
  AssetKind kind = AssetKind::Text;
  zip_uint64_t index = 0;
  std::size_t size = 0;
  const std::uint8_t* stored = nullptr;  // a stored entry's bytes in the archive
  std::uint32_t crc = 0;                 // the directory's checksum of them
  bool readOnly = false;  // its size passes the total's cap: it is only checked for damage
  bool done = false;      // read and decoded (or failed) by a worker
  std::string error;
  AssetBundle::Asset asset;
};

// Reads and decodes one asset. False (and `error`) on a damaged entry or data that does not
// decode.
bool Load(zip_t* za, Pending& p) {
  EntryBytes read;
  const std::uint8_t* bytes = p.stored;
  if (p.stored != nullptr) {
    // In pieces, as zlib counts a length in 32 bits.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < p.size;) {
      const std::size_t n = std::min<std::size_t>(p.size - at, std::size_t{1} << 30);
      crc = crc32(crc, p.stored + at, static_cast<uInt>(n));
      at += n;
    }
    if (crc != p.crc) {
      p.error = "entry '" + *p.file + "' is damaged or cut short (CRC error)";
      return false;
    }
  } else {
    if (!ReadLocated(za, *p.file, p.index, p.size, read, p.error)) return false;
    bytes = read.data.get();
  }
  if (p.readOnly) return true;
  std::string why;
  switch (p.kind) {
    case AssetKind::Text:
      p.asset = std::make_shared<TextAsset>(*p.name, std::string(bytes, bytes + p.size));
      return true;
    case AssetKind::Texture: {
      auto tex = std::make_shared<Texture2D>();
      if (!tex->LoadImage(bytes, p.size, &why)) {
        p.error = "asset '" + *p.name + "' (" + *p.file + ") does not decode: " + why;
        return false;
      }
      tex->name = *p.name;
      p.asset = std::move(tex);
      return true;
    }
    case AssetKind::Audio: {
      auto clip = AudioClip::Decode(bytes, p.size, *p.name, &why);
      if (!clip) {
        p.error = "asset '" + *p.name + "' (" + *p.file + ") does not decode: " + why;
        return false;
      }
      p.asset = std::move(clip);
      return true;
    }
  }
  return false;
}

}  // namespace

BundleLimits& AssetBundle::DefaultLimits() {
  static BundleLimits limits;
  return limits;
}

AssetBundle::~AssetBundle() {
  if (!key_.empty()) OpenSet().erase(key_);
}

bool AssetBundle::Register(const std::string& path) {
  const std::string key = KeyFor(path);
  if (!OpenSet().insert(key).second) return false;
  key_ = key;
  return true;
}

int AssetBundle::OpenCount() { return static_cast<int>(OpenSet().size()); }
bool AssetBundle::IsOpen(const std::string& path) { return OpenSet().count(KeyFor(path)) > 0; }

bool AssetBundle::Contains(const std::string& assetName) const {
  for (const auto& e : entries_)
    if (e.name == assetName) return true;
  return false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& e : entries_) names.push_back(e.name);
  return names;
}

void AssetBundle::Unload(bool keepLoadedObjects) {
  if (!keepLoadedObjects) {
    for (auto& e : entries_) {
      if (auto* t = std::get_if<std::shared_ptr<TextAsset>>(&e.asset)) (*t)->text.clear();
      if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(&e.asset)) (*t)->Reinitialize(0, 0);
      if (auto* c = std::get_if<std::shared_ptr<AudioClip>>(&e.asset)) {
        const std::string n = (*c)->name;
        **c = *AudioClip::Create(n, 0, (*c)->channels(), (*c)->frequency());
      }
    }
  }
  entries_.clear();
  loaded_ = false;
  if (!key_.empty()) {
    OpenSet().erase(key_);
    key_.clear();
  }
}

std::shared_ptr<AssetBundle> AssetBundle::Parse(const Bytes& archive, const BundleLimits& limits, std::string* error) {
  return ParseMemory(archive.data(), archive.size(), limits, error);
}

std::shared_ptr<AssetBundle> AssetBundle::ParseMemory(const std::uint8_t* archive, std::size_t archiveSize,
                                                      const BundleLimits& limits, std::string* error) {
  std::string why;
  auto fail = [&](std::string text) -> std::shared_ptr<AssetBundle> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  if (archive == nullptr || archiveSize == 0) return fail("the file is empty");
  if (archiveSize > limits.maxBundleBytes) {
    return fail("the file is " + std::to_string(archiveSize) + " bytes, over the limit of " +
                std::to_string(limits.maxBundleBytes));
  }
  auto za = OpenArchive(archive, archiveSize, why);
  if (!za) return fail(why);
  if (!CheckEntryNames(za.get(), why)) return fail(why);

  EntryBytes manifestBytes;
  if (!ReadEntry(za.get(), "bundle.json", limits.maxManifestBytes, manifestBytes, why)) {
    return fail("manifest: " + why);
  }
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(manifestBytes.data.get(), manifestBytes.data.get() + manifestBytes.size);
  } catch (const std::exception& e) {
    return fail(std::string("bundle.json is not valid JSON: ") + e.what());
  }
  if (!manifest.is_object() || !manifest.contains("assets") || !manifest["assets"].is_array()) {
    return fail("bundle.json has no \"assets\" list");
  }
  const auto& list = manifest["assets"];
  if (list.size() > limits.maxAssets) {
    return fail("bundle.json lists " + std::to_string(list.size()) + " assets, over the limit of " +
                std::to_string(limits.maxAssets));
  }

  // First, in manifest order, everything the directory alone can tell: the first fault found
  // here is reported unless an earlier asset turns out damaged once read.
  const std::vector<DirectoryRecord> directory = ReadDirectory(archive, archiveSize);
  std::vector<Pending> pending;
  pending.reserve(list.size());
  std::string listFault;
  std::size_t total = 0;
  for (std::size_t i = 0; i < list.size() && listFault.empty(); ++i) {
    const auto& item = list[i];
    const std::string where = "asset " + std::to_string(i);
    auto fault = [&](std::string text) { listFault = std::move(text); };
    if (!item.is_object()) {
      fault(where + " is not an object");
      break;
    }
    auto str = [&](const char* key) -> const std::string* {
      auto it = item.find(key);
      return (it != item.end() && it->is_string()) ? it->get_ptr<const std::string*>() : nullptr;
    };
    const std::string* name = str("name");
    const std::string* kind = str("kind");
    const std::string* file = str("file");
    if (!name || name->empty()) {
      fault(where + " has no name");
      break;
    }
    if (!kind) {
      fault("asset '" + *name + "' has no kind");
      break;
    }
    if (!file) {
      fault("asset '" + *name + "' has no file");
      break;
    }
    if (!IsPlainRelativePath(*file)) {
      const bool escapes = file->empty() || file->front() == '/' || *file == ".." || file->rfind("../", 0) == 0 ||
                           file->find("/../") != std::string::npos ||
                           (file->size() >= 3 && file->compare(file->size() - 3, 3, "/..") == 0);
      if (escapes) fault("asset '" + *name + "' names a file outside the archive: " + *file);
      else fault("asset '" + *name + "' names its file by a path that is not plain (no \".\" or empty parts, "
                 "no backslashes): " + *file);
      break;
    }
    Pending p;
    p.name = name;
    p.file = file;
    if (*kind == "text") p.kind = AssetKind::Text;
    else if (*kind == "texture") p.kind = AssetKind::Texture;
    else if (*kind == "audio") p.kind = AssetKind::Audio;
    else {
      fault("asset '" + *name + "' has an unknown kind '" + *kind + "'");
      break;
    }
    zip_stat_t st;
    if (!LocateEntry(za.get(), *file, limits.maxEntryBytes, p.index, p.size, why, &st)) {
      fault(why);
      break;
    }
    constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_METHOD | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    if ((st.valid & kNeeded) == kNeeded && st.comp_method == ZIP_CM_STORE && st.comp_size == st.size) {
      p.stored = StoredData(archive, archiveSize, directory, p.index, *file, p.size);
      p.crc = st.crc;
    }
    // A whole read yields exactly the size claimed, or fails: so the sum is known up front.
    // The asset that passes the cap is still read, as a damaged entry is refused as damaged.
    total += p.size;
    if (total > limits.maxTotalBytes) {
      fault("the assets add up to more than the limit of " + std::to_string(limits.maxTotalBytes) + " bytes");
      p.readOnly = true;
    }
    pending.push_back(std::move(p));
  }

  // Then read and decode those assets on the worker pool, each thread through its own reader
  // of the archive (a reader is not shared between threads). Decoding stops early once the
  // decoded sizes pass their limit, so a bundle of small files that unpack huge cannot make
  // every thread fill memory.
  std::atomic<std::size_t> decodedSoFar{0};
  std::atomic<bool> overDecoded{false};
  if (pending.size() > 1) {
    // The slowest pieces first, so that the last one to finish does not start late: images
    // cost the most a byte (inflating and unfiltering), then sounds, then texts; larger first.
    std::vector<std::size_t> order(pending.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto cost = [&](std::size_t i) {
      const Pending& p = pending[i];
      const int weight = p.readOnly ? 1 : p.kind == AssetKind::Texture ? 8 : p.kind == AssetKind::Audio ? 2 : 1;
      return static_cast<double>(p.size) * weight;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    ParallelFor(pending.size(), [&]() -> std::function<void(std::size_t)> {
      auto reader = std::make_shared<std::unique_ptr<zip_t, ZipCloser>>();
      return [&, reader](std::size_t i) {
        if (overDecoded.load(std::memory_order_relaxed)) return;
        if (!*reader) {
          std::string ignored;
          *reader = OpenArchive(archive, archiveSize, ignored);
          if (!*reader) return;  // left to the in-order pass below
        }
        Pending& p = pending[order[i]];
        if (Load(reader->get(), p)) {
          if (decodedSoFar.fetch_add(DecodedBytes(p.asset)) + DecodedBytes(p.asset) > limits.maxDecodedBytes)
            overDecoded.store(true, std::memory_order_relaxed);
        }
        p.done = true;
      };
    });
  }

  // Finally, in manifest order, as if each asset had been read and decoded in turn.
  auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
  bundle->entries_.reserve(pending.size());
  std::size_t decoded = 0;
  for (Pending& p : pending) {
    if (!p.done) Load(za.get(), p);
    if (!p.error.empty()) return fail(p.error);
    if (p.readOnly) break;  // the total's fault, below
    decoded += DecodedBytes(p.asset);
    if (decoded > limits.maxDecodedBytes) {
      return fail("the decoded assets add up to more than the limit of " + std::to_string(limits.maxDecodedBytes) +
                  " bytes");
    }
    bundle->entries_.push_back(Entry{*p.name, p.kind, *p.file, std::move(p.asset)});
  }
  if (!listFault.empty()) return fail(listFault);
  return bundle;
}

namespace {

// A bundle file's bytes for the length of one parse. Mapped from the page cache where the
// system allows it: reading into fresh memory costs a zeroed page per 4 KiB, and those page
// faults were most of an open's time. The mapping is populated up front, so a file that
// cannot be read whole fails here, with an error, rather than later inside a decoder. Bundles
// are only ever replaced by renaming a finished file over them (WriteFileAtomic), never
// rewritten in place, so the mapped file does not shrink under the parse.
class BundleFileBytes {
 public:
  BundleFileBytes() = default;
  BundleFileBytes(const BundleFileBytes&) = delete;
  BundleFileBytes& operator=(const BundleFileBytes&) = delete;
  ~BundleFileBytes() {
    if (mapped_ != nullptr) ::munmap(mapped_, size_);
  }

  const std::uint8_t* data() const { return mapped_ != nullptr ? static_cast<const std::uint8_t*>(mapped_) : read_.get(); }
  std::size_t size() const { return size_; }

  bool Load(int fd, std::size_t size, std::string& why) {
    size_ = size;
    if (size == 0) return true;
    if (Map(fd)) return true;
    return Read(fd, why);
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{4} << 20;

  bool Map(int fd) {
    void* m = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m == MAP_FAILED) return false;
    // Page tables filled in pieces on the pool; a piece that cannot be read (an I/O error, or
    // the file got shorter) fails the mapping, and the plain read below reports it.
    std::atomic<bool> failed{false};
    ParallelFor((size_ + kPiece - 1) / kPiece, [&]() -> std::function<void(std::size_t)> {
      return [&, m](std::size_t piece) {
        const std::size_t at = piece * kPiece;
        const std::size_t len = std::min(size_ - at, kPiece);
        if (::madvise(static_cast<std::uint8_t*>(m) + at, len, MADV_POPULATE_READ) != 0) failed = true;
      };
    });
    if (failed) {
      ::munmap(m, size_);
      return false;
    }
    mapped_ = m;
    return true;
  }

  bool Read(int fd, std::string& why) {
    read_.reset(new std::uint8_t[size_]);
    std::atomic<bool> readError{false};
    ParallelFor((size_ + kPiece - 1) / kPiece, [&]() -> std::function<void(std::size_t)> {
      return [&](std::size_t piece) {
        std::size_t at = piece * kPiece;
        const std::size_t end = std::min(size_, at + kPiece);
        while (at < end) {
          const ssize_t n = ::pread(fd, read_.get() + at, end - at, static_cast<off_t>(at));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) {
            readError = true;  // an error, or the file got shorter
            return;
          }
          at += static_cast<std::size_t>(n);
        }
      };
    });
    if (readError) {
      why = "cannot read the file";
      return false;
    }
    return true;
  }

  void* mapped_ = nullptr;
  std::unique_ptr<std::uint8_t[]> read_;
  std::size_t size_ = 0;
};

// Reads a bundle file, refusing one over the size cap before reading it.
std::shared_ptr<AssetBundle> ReadAndParse(const std::string& path, const BundleLimits& limits, std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) {
    why = "no bundle file there";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot open the file: ") + std::strerror(errno);
    return nullptr;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  // The size of what was opened, not of whatever the path names by now.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "no bundle file there";
    return nullptr;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > limits.maxBundleBytes) {
    why = "the file is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limits.maxBundleBytes);
    return nullptr;
  }
  BundleFileBytes bytes;
  if (!bytes.Load(fd, static_cast<std::size_t>(size), why)) return nullptr;
  return AssetBundle::ParseMemory(bytes.data(), bytes.size(), limits, &why);
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }
}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
  return LoadFromFile(path, DefaultLimits(), error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, BundleLimits limits, std::string* error) {
  std::string why;
  auto bundle = ReadAndParse(path, limits, why);
  if (bundle && !bundle->Register(path)) {
    bundle.reset();
    why = "this bundle is already open";
  }
  if (!bundle) {
    Debug::LogError("Failed to open bundle " + path + ": " + why);
    if (error) *error = why;
    return nullptr;
  }
  bundle->name_ = NameOf(path);
  return bundle;
}

struct AssetBundleCreateRequest::State {
  std::string path;
  BundleLimits limits;
  // Main thread only:
  bool done = false;
  bool cancelled = false;
  std::shared_ptr<AssetBundle> bundle;
  std::string error;
};

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string path) {
  return LoadFromFileAsync(std::move(path), DefaultLimits());
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string path, BundleLimits limits) {
  auto state = std::make_shared<AssetBundleCreateRequest::State>();
  state->path = std::move(path);
  state->limits = limits;
  MainThread::Expect();
  BundleWorker::Get().Run([state, path = state->path, limits] {
    std::string why;
    std::shared_ptr<AssetBundle> parsed = ReadAndParse(path, limits, why);
    MainThread::PostExpected([state, parsed, why]() mutable {
      state->done = true;
      // An open nobody waits for any more is dropped here, never registered.
      if (state->cancelled) return;
      if (parsed && !parsed->Register(state->path)) {
        parsed.reset();
        why = "this bundle is already open";
      }
      if (!parsed) {
        state->error = why.empty() ? "unknown failure" : why;
        Debug::LogError("Failed to open bundle " + state->path + ": " + state->error);
        return;
      }
      parsed->name_ = NameOf(state->path);
      state->bundle = std::move(parsed);
    });
  });
  return std::make_shared<AssetBundleCreateRequest>(state);
}

bool AssetBundleCreateRequest::IsDone() const { return state_->done; }

void AssetBundleCreateRequest::Cancel() {
  state_->cancelled = true;
  if (state_->bundle) {
    state_->bundle->Unload(true);
    state_->bundle.reset();
  }
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const { return state_->bundle; }
const std::string& AssetBundleCreateRequest::error() const { return state_->error; }

}  // namespace engine

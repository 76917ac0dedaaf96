// Writing content bundles (the format AssetBundle reads). trainsim-pack is a thin command line
// over PackFolder; tests use the same code to make their fixtures.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/io/AssetBundle.h"

namespace engine {

const char* KindName(AssetKind kind);
// By extension, case-insensitive: .txt .json .xml .csv .bytes -> text; .png .jpg .jpeg ->
// texture; .wav .ogg .flac -> audio. Anything else has no kind.
std::optional<AssetKind> KindForFile(const std::filesystem::path& file);

struct ZipEntry {
  std::string path;
  Bytes data;
  bool compress = false;  // deflate; otherwise stored as is
};
// A zip archive holding the entries in this order. Empty (and `error`) on failure.
Bytes WriteZip(const std::vector<ZipEntry>& entries, std::string* error = nullptr);

struct BundleItem {
  std::string name;
  AssetKind kind = AssetKind::Text;
  std::string file;  // the entry's path in the archive
  Bytes data;
};
// A bundle: bundle.json first, listing the items in order, then their entries. Texts are
// deflated; images and sounds are stored, as they are compressed already.
Bytes BuildBundle(const std::vector<BundleItem>& items, std::string* error = nullptr);

// Packs the files of `dir` (not its subfolders) into the bundle file `out`, written atomically.
// The asset name is the file name without its extension and the kind comes from the extension;
// files of other kinds are skipped and named in `notes`. When `dir` holds a bundle.json, its
// list gives the names, kinds, files and order; otherwise the files go in order of file name.
bool PackFolder(const std::filesystem::path& dir, const std::filesystem::path& out, std::string* error = nullptr,
                std::vector<std::string>* notes = nullptr);

// trainsim-pack DIR OUT. Returns the exit status.
int PackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace engine

/*
 * Turns a folder of assets into a zip bundle with a generated manifest. PackCommand passes its two
 * arguments to PackFolder, which collects items either from the folder's own bundle.json or from a
 * sorted directory listing. BuildBundle then writes a fresh manifest and hands the entries to
 * WriteZip, which assembles the archive in memory. The result is parsed back under the default
 * limits before the output file is written, so a bundle that does not open is reported and not
 * saved.
 */
#include "engine/io/BundleWriter.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <ostream>

namespace engine {

const char* KindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return "text";
    case AssetKind::Texture: return "texture";
    case AssetKind::Audio: return "audio";
  }
  return "text";
}

std::optional<AssetKind> KindForFile(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The unsigned char parameter matters because std::tolower is undefined for negative char
  // values. "Horn.WAV" becomes ".wav" and counts as audio.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".txt" || ext == ".json" || ext == ".xml" || ext == ".csv" || ext == ".bytes") return AssetKind::Text;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return AssetKind::Texture;
  if (ext == ".wav" || ext == ".ogg" || ext == ".flac") return AssetKind::Audio;
  return std::nullopt;
}

// Empty Bytes signal failure. The entries' data must stay alive and unchanged until zip_close
// returns, since libzip is given pointers to it and reads them only then.
Bytes WriteZip(const std::vector<ZipEntry>& entries, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return Bytes{};
  };
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (src == nullptr) {
    zip_error_fini(&ze);
    return fail("cannot make an archive in memory");
  }
  // The archive takes over one reference to src and drops it when closed or discarded. This extra
  // one keeps the buffer alive so the finished bytes can be read back below.
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
  zip_error_fini(&ze);
  if (za == nullptr) {
    zip_source_free(src);
    return fail("cannot make an archive in memory");
  }
  for (const auto& e : entries) {
    zip_source_t* data = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    const zip_int64_t idx = data ? zip_file_add(za, e.path.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      std::string why = std::string("cannot add ") + e.path + ": " + zip_strerror(za);
      // Once zip_file_add succeeds the archive owns the data source, so it is freed here only when
      // adding failed.
      if (data) zip_source_free(data);
      zip_discard(za);
      zip_source_free(src);
      return fail(why);
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(za) != 0) {
    std::string why = std::string("cannot write the archive: ") + zip_strerror(za);
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(za);
    zip_source_free(src);
    return fail(why);
  }
  Bytes out;
  if (zip_source_open(src) == 0) {
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<std::size_t>(size));
      // A short read clears the buffer, so a truncated archive ends up as the error below and is
      // not returned.
      if (zip_source_read(src, out.data(), out.size()) != size) out.clear();
    }
    zip_source_close(src);
  }
  zip_source_free(src);
  if (out.empty()) return fail("cannot read the archive back");
  return out;
}

Bytes BuildBundle(const std::vector<BundleItem>& items, std::string* error) {
  nlohmann::ordered_json manifest;
  manifest["assets"] = nlohmann::ordered_json::array();
  std::vector<ZipEntry> entries;
  // Slot 0 is reserved for the manifest, whose text is known only after the loop. Nothing may be
  // inserted before it, because entries[0] is filled in afterwards.
  entries.push_back({"bundle.json", {}, true});
  for (const auto& item : items) {
    nlohmann::ordered_json a;
    a["name"] = item.name;
    a["kind"] = KindName(item.kind);
    a["file"] = item.file;
    manifest["assets"].push_back(std::move(a));
    // Two items may share a file; the archive holds it once.
    const bool seen = std::any_of(entries.begin(), entries.end(), [&](const ZipEntry& z) { return z.path == item.file; });
    // Only text is deflated; textures and audio are stored as they are. When items share a file
    // the first one's data is kept: two names for "horn.wav" give two manifest entries but one
    // sound in the archive.
    if (!seen) entries.push_back({item.file, item.data, item.kind == AssetKind::Text});
  }
  const std::string text = manifest.dump(2);
  entries[0].data.assign(text.begin(), text.end());
  return WriteZip(entries, error);
}

bool PackFolder(const std::filesystem::path& dir, const std::filesystem::path& out, std::string* error,
                std::vector<std::string>* notes) {
  namespace fs = std::filesystem;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail(dir.string() + " is not a folder");

  std::vector<BundleItem> items;
  const fs::path manifestPath = dir / "bundle.json";
  if (fs::exists(manifestPath, ec)) {
    std::string why;
    auto text = ReadTextFile(manifestPath, &why);
    if (!text) return fail("cannot read bundle.json: " + why);
    nlohmann::json manifest;
    try {
      manifest = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
      return fail(std::string("bundle.json is not valid JSON: ") + e.what());
    }
    if (!manifest.is_object() || !manifest.contains("assets") || !manifest["assets"].is_array())
      return fail("bundle.json has no \"assets\" list");
    for (const auto& a : manifest["assets"]) {
      if (!a.is_object() || !a.contains("file") || !a["file"].is_string())
        return fail("bundle.json has an asset without a file");
      const std::string file = a["file"].get<std::string>();
      // Checked before the read because the name is joined to dir below, and joining an absolute
      // path would replace dir entirely.
      if (!IsPlainFileName(file)) return fail("bundle.json names a file outside the folder: " + file);
      BundleItem item;
      item.file = file;
      // A missing or non-string name falls back to the file's stem, so "hornA_start.wav" is named
      // "hornA_start".
      item.name = a.contains("name") && a["name"].is_string() ? a["name"].get<std::string>() : fs::path(file).stem().string();
      // An unknown kind string is an error; the extension decides only when kind is absent or not
      // a string.
      if (a.contains("kind") && a["kind"].is_string()) {
        const std::string k = a["kind"].get<std::string>();
        if (k == "text") item.kind = AssetKind::Text;
        else if (k == "texture") item.kind = AssetKind::Texture;
        else if (k == "audio") item.kind = AssetKind::Audio;
        else return fail("bundle.json gives " + file + " an unknown kind: " + k);
      } else if (auto k = KindForFile(file)) {
        item.kind = *k;
      } else {
        return fail("bundle.json gives no kind for " + file);
      }
      auto data = ReadBinaryFile(dir / file, &why);
      if (!data) return fail("cannot read " + file + ": " + why);
      item.data = std::move(*data);
      items.push_back(std::move(item));
    }
  } else {
    std::vector<fs::path> files;
    // Subfolders are not entered. If the folder cannot be opened the loop body does not run, and
    // ec is reported after it.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      files.push_back(entry.path());
    }
    if (ec) return fail("cannot list " + dir.string() + ": " + ec.message());
    // Directory order is unspecified, so sorting makes the manifest order repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const auto kind = KindForFile(file);
      // Unlike a file listed in bundle.json, one of unknown kind is skipped with a note and
      // packing goes on.
      if (!kind) {
        if (notes) notes->push_back("skipped " + file.filename().string() + " (unknown kind)");
        continue;
      }
      std::string why;
      auto data = ReadBinaryFile(file, &why);
      if (!data) return fail("cannot read " + file.filename().string() + ": " + why);
      // "horn.wav" and "horn.png" both get the name "horn"; their kinds tell them apart, as
      // LoadAsset matches name and type.
      items.push_back({file.stem().string(), *kind, file.filename().string(), std::move(*data)});
    }
  }

  // Refuse to write what the reader would refuse, so authors learn it here.
  std::string why;
  Bytes archive = BuildBundle(items, &why);
  if (archive.empty()) return fail(why);
  if (!AssetBundle::Parse(archive, AssetBundle::DefaultLimits(), &why)) return fail("the bundle would not open: " + why);
  if (!WriteFileAtomic(out, archive, &why)) return fail("cannot write " + out.string() + ": " + why);
  if (notes) notes->push_back("packed " + std::to_string(items.size()) + " assets into " + out.string());
  return true;
}

// Returns 2 for wrong usage, 1 when packing fails and 0 on success. Notes are printed even on
// failure, so files skipped before the error still show.
int PackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: trainsim-pack DIR OUT\n"
           "  Packs the files of DIR into the content bundle OUT. Kinds come from the extension\n"
           "  (.txt .json .xml .csv .bytes: text; .png .jpg .jpeg: texture; .wav .ogg .flac:\n"
           "  audio); the order from DIR/bundle.json when present, else by file name.\n";
    return 2;
  }
  std::string error;
  std::vector<std::string> notes;
  const bool ok = PackFolder(args[0], args[1], &error, &notes);
  for (const auto& n : notes) out << n << "\n";
  if (!ok) {
    err << "trainsim-pack: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace engine

// Bundles made by common zip tools rather than by trainsim-pack. The layouts are written byte
// by byte here (so the cases run everywhere), and, where the tools are installed, made by the
// real bsdtar and Info-ZIP as well.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "IoFixtures.h"
#include "TestEngine.h"
#include "engine/io/AssetBundle.h"

using namespace engine;
namespace fx = io_fixtures;

namespace {

// How an entry's sizes reach the reader.
enum class Layout {
  Sized,               // sizes and CRC in the local header
  // In the streamed layouts the local header gives no compressed size, so the end of the data has
  // to be learnt elsewhere; RawZip writes the true sizes into the central directory for every
  // layout.
  StreamedZero,        // general-purpose bit 3, all zero before the data, descriptor after it
  StreamedWithSize,    // bit 3 with the uncompressed size in the local header (bsdtar, zip -fd)
  // The descriptor is then 12 bytes instead of 16 and begins directly with the CRC.
  StreamedUnsigned,    // bit 3, descriptor without its optional signature
  Zip64Local,          // local sizes 0xFFFFFFFF with a Zip64 extra field (zip -fz)
};

// One file for RawZip to pack. `data` is the plain content; with `deflate` false it is stored
// unchanged as method 0.
struct RawEntry {
  std::string name;
  Bytes data;
  bool deflate = true;
};

// Zip fields are little-endian, so the low byte goes first; bits above the sixteenth are dropped.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first: the signature 0x04034b50 comes out as 50 4B 03 04, the familiar "PK" start.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put64(Bytes& b, std::uint64_t v) {
  Put32(b, static_cast<std::uint32_t>(v));
  Put32(b, static_cast<std::uint32_t>(v >> 32));
}
void PutText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// Negative window bits make zlib write a bare deflate stream without its own header and checksum,
// which is the form zip entries hold. The buffer is sized from deflateBound, so a single Z_FINISH
// call can take the whole input, and total_out then trims the result.
Bytes RawDeflate(const Bytes& in) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A zip archive in the given layout. `damageEntry` >= 0 flips one byte of that entry's data
// after its CRC was taken.
Bytes RawZip(const std::vector<RawEntry>& entries, Layout layout, int damageEntry = -1) {
  // Local entries go straight into `out` while their directory records gather in `central`, which
  // is appended after the loop because the directory follows the data.
  Bytes out, central;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    // Zip defines the CRC over the uncompressed data, so it is the same whether the entry is
    // deflated or stored.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size())));
    Bytes body = e.deflate ? RawDeflate(e.data) : e.data;
    // The flip keeps the length, so all recorded sizes stay right and only the content disagrees
    // with the CRC. The body must not be empty here, as byte 0 of nothing would be indexed.
    if (static_cast<int>(i) == damageEntry) body[body.size() / 2] ^= 0x24;
    const auto usize = static_cast<std::uint32_t>(e.data.size());
    const auto csize = static_cast<std::uint32_t>(body.size());
    const bool streamed = layout == Layout::StreamedZero || layout == Layout::StreamedWithSize ||
                          layout == Layout::StreamedUnsigned;
    const unsigned flags = streamed ? 0x0008 : 0;
    const unsigned method = e.deflate ? 8 : 0;
    // Taken before the local header is written, because the directory must point at the header and
    // not at the data.
    const auto offset = static_cast<std::uint32_t>(out.size());

    Put32(out, 0x04034b50);
    // Version needed to extract: 4.5 for Zip64, 2.0 for deflate.
    Put16(out, layout == Layout::Zip64Local ? 45 : 20);
    Put16(out, flags);
    Put16(out, method);
    // DOS time keeps the hour from bit 11 up, so 12 << 11 is 0x6000. The date below is (2024 -
    // 1980) << 9 | 1 << 5 | 1 = 0x5821.
    Put16(out, 0x6000);  // 12:00
    Put16(out, 0x5821);  // 2024-01-01
    // The field order is CRC, compressed size, uncompressed size. The default case serves
    // StreamedZero and StreamedUnsigned, whose headers are alike and which differ only in the
    // descriptor.
    switch (layout) {
      case Layout::Sized: Put32(out, crc); Put32(out, csize); Put32(out, usize); break;
      case Layout::StreamedWithSize: Put32(out, 0); Put32(out, 0); Put32(out, usize); break;
      case Layout::Zip64Local: Put32(out, crc); Put32(out, 0xFFFFFFFF); Put32(out, 0xFFFFFFFF); break;
      default: Put32(out, 0); Put32(out, 0); Put32(out, 0); break;
    }
    Put16(out, static_cast<unsigned>(e.name.size()));
    // Length of the extra field: a 2-byte id, a 2-byte size and two 8-byte sizes make 20.
    Put16(out, layout == Layout::Zip64Local ? 20 : 0);
    PutText(out, e.name);
    if (layout == Layout::Zip64Local) {
      Put16(out, 0x0001);
      Put16(out, 16);
      // Zip64 puts the uncompressed size first, the reverse of the order in the header itself.
      Put64(out, usize);
      Put64(out, csize);
    }
    out.insert(out.end(), body.begin(), body.end());
    if (streamed) {
      // The format makes this signature optional, so a reader cannot count on finding it.
      if (layout != Layout::StreamedUnsigned) Put32(out, 0x08074b50);
      Put32(out, crc);
      Put32(out, csize);
      Put32(out, usize);
    }

    Put32(central, 0x02014b50);
    Put16(central, 0x031E);  // made by Unix, 3.0
    Put16(central, layout == Layout::Zip64Local ? 45 : 20);
    Put16(central, flags);
    Put16(central, method);
    Put16(central, 0x6000);
    Put16(central, 0x5821);
    Put32(central, crc);
    Put32(central, csize);
    Put32(central, usize);
    Put16(central, static_cast<unsigned>(e.name.size()));
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    // The upper half of the external attributes holds the Unix mode, here a regular file with
    // permissions 644.
    Put32(central, 0100644u << 16);
    Put32(central, offset);
    PutText(central, e.name);
  }
  const auto cdOffset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  // End record: two disk numbers, the entry count for this disk and again for the whole archive,
  // the directory's size and offset, and a comment length of 0.
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(entries.size()));
  Put16(out, static_cast<unsigned>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, cdOffset);
  Put16(out, 0);
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The file names here carry no prefix, so they match SampleEntries only when it is called without
// one.
const std::string kManifest =
    R"({"assets":[{"name":"LocoHorn","kind":"text","file":"LocoHorn.json"},)"
    R"({"name":"livery","kind":"texture","file":"tex/livery.png"}]})";

// The order matters to callers: entry 0 is the manifest, which one test replaces, and the damage
// test picks its victims by index. The picture is stored and the other two are deflated, so each
// archive exercises both methods.
std::vector<RawEntry> SampleEntries(const std::string& prefix = "") {
  return {{prefix + "bundle.json", Text(kManifest), true},
          {prefix + "LocoHorn.json", Text("{\"volume\": 0.75, \"pad\": \"" + std::string(300, 'x') + "\"}"), true},
          {prefix + "tex/livery.png", fx::MakePng(5, 3), false}};
}

// A failed ASSERT leaves only this helper, not the calling test, so `what` is needed to tell which
// archive was at fault.
void ExpectSampleContent(const AssetBundle& bundle, const std::string& what) {
  auto text = bundle.LoadAsset<TextAsset>("LocoHorn");
  ASSERT_NE(text, nullptr) << what;
  EXPECT_EQ(text->text.substr(0, 16), "{\"volume\": 0.75,") << what;
  auto tex = bundle.LoadAsset<Texture2D>("livery");
  ASSERT_NE(tex, nullptr) << what;
  EXPECT_EQ(tex->width(), 5) << what;
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{255, 0, 0, 255})) << what;
}

const struct {
  const char* what;
  Layout layout;
} kLayouts[] = {
    {"sizes in the local header", Layout::Sized},
    {"streamed, zero sizes", Layout::StreamedZero},
    {"streamed, uncompressed size given", Layout::StreamedWithSize},
    {"streamed, descriptor without signature", Layout::StreamedUnsigned},
    {"zip64 local header", Layout::Zip64Local},
};

TEST(ZipCompat, EveryLayoutOpens) {
  for (const auto& c : kLayouts) {
    std::string err;
    auto bundle = AssetBundle::Parse(RawZip(SampleEntries(), c.layout), BundleLimits{}, &err);
    ASSERT_NE(bundle, nullptr) << c.what << ": " << err;
    ExpectSampleContent(*bundle, c.what);
  }
}

// Accepting streamed entries must not mean trusting them: the data is still checked against
// the central directory's CRC, compressed or stored.
TEST(ZipCompat, DamagedEntryIsRefusedInEveryLayout) {
  for (const auto& c : kLayouts) {
    // Entries 0 and 1 are damaged in their deflated form and entry 2 in its stored form; with five
    // layouts that makes 15 archives.
    for (int victim : {0, 1, 2}) {
      std::string err;
      EXPECT_EQ(AssetBundle::Parse(RawZip(SampleEntries(), c.layout, victim), BundleLimits{}, &err), nullptr)
          << c.what << ", entry " << victim;
      EXPECT_FALSE(err.empty()) << c.what;
    }
  }
}

TEST(ZipCompat, MisplacedOrAmbiguousNamesSayWhatIsWrong) {
  // Both entries of this name hold valid JSON, so the repeated name is the only ground for
  // refusal.
  auto dup = SampleEntries();
  dup.push_back({"LocoHorn.json", Text("{}"), true});
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
    std::string reason;
  } cases[] = {
      {"names beginning with ./", SampleEntries("./"), "must not begin with \"./\""},
      {"everything in a folder", SampleEntries("horns/"), "not in a folder"},
      {"two entries of one name", dup, "two entries named 'LocoHorn.json'"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(AssetBundle::Parse(RawZip(c.entries, Layout::StreamedWithSize), BundleLimits{}, &err), nullptr) << c.what;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
  }
  // A manifest naming a file by "./name" is told apart from one escaping the archive.
  auto entries = SampleEntries();
  // The archive's own names stay plain, so the refusal has to come from the path in the manifest.
  entries[0].data = Text(R"({"assets":[{"name":"LocoHorn","kind":"text","file":"./LocoHorn.json"}]})");
  std::string err;
  EXPECT_EQ(AssetBundle::Parse(RawZip(entries, Layout::Sized), BundleLimits{}, &err), nullptr);
  EXPECT_NE(err.find("not plain"), std::string::npos) << err;
  EXPECT_EQ(err.find("outside"), std::string::npos) << err;
}

// The real tools, when installed (scripts/setup installs them).
class ZipToolsTest : public testing_support::EngineTest {
 protected:
  // The shell's `command -v` exits with 0 only when it finds the tool.
  static bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
  }
  // The quotes let the folder's path contain spaces. A failing `cd` also gives a non-zero result,
  // so the command never runs in the wrong folder.
  int Run(const std::string& cmd) { return std::system(("cd '" + src_.string() + "' && " + cmd).c_str()); }
  void SetUp() override {
    EngineTest::SetUp();
    src_ = dataDir() / "src";
    for (const auto& e : SampleEntries()) fx::WriteFile(src_ / e.name, e.data);
  }
  std::filesystem::path src_;
};

TEST_F(ZipToolsTest, ArchivesThatUnzipPassesOpen) {
  if (!Have("zip") || !Have("unzip") || !Have("bsdtar")) GTEST_SKIP() << "zip, unzip or bsdtar is not installed";
  const std::string files = "bundle.json LocoHorn.json tex/livery.png";
  const struct {
    const char* what;
    std::string cmd;  // run in the folder; writes OUT
  } cases[] = {
      {"bsdtar", "bsdtar -a -cf OUT " + files},
      {"bsdtar, stored", "bsdtar -a --options zip:compression=store -cf OUT " + files},
      {"zip", "zip -q OUT " + files},
      {"zip -fd", "zip -q -fd OUT " + files},
      {"zip -fz", "zip -q -fz OUT " + files},
      {"zip to a pipe", "zip -q -r - . | cat > OUT"},
      {"zip to stdout", "zip -q -r - . > OUT"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets a new file because zip adds to an archive that already exists. It lies
    // outside src_, so the cases that pack "." do not pick up their own output.
    const auto out = dataDir() / ("tool" + std::to_string(n++) + ".zip");
    // The three letters OUT are swapped for the quoted path. Its .zip ending also matters to
    // bsdtar, whose -a option picks the format from the suffix.
    const std::size_t at = c.cmd.find("OUT");
    const std::string cmd = c.cmd.substr(0, at) + "'" + out.string() + "'" + c.cmd.substr(at + 3);
    ASSERT_EQ(Run(cmd), 0) << c.what;
    // For "zip to a pipe" the shell reports the status of cat, so it is this check that would
    // notice a failed zip.
    ASSERT_EQ(Run("unzip -tq '" + out.string() + "' >/dev/null"), 0) << c.what << ": unzip -t refuses it";
    std::string err;
    auto bundle = AssetBundle::LoadFromFile(out.string(), &err);
    ASSERT_NE(bundle, nullptr) << c.what << ": " << err;
    ExpectSampleContent(*bundle, c.what);
    bundle->Unload(true);
  }

  // bsdtar run on "." stores "./bundle.json": refused, saying so.
  const auto dotted = dataDir() / "dotted.zip";
  ASSERT_EQ(Run("bsdtar -a -cf '" + dotted.string() + "' ."), 0);
  std::string err;
  EXPECT_EQ(AssetBundle::LoadFromFile(dotted.string(), &err), nullptr);
  EXPECT_NE(err.find("must not begin with \"./\""), std::string::npos) << err;
}

}  // namespace

/*
 * Packs folders into bundle files, opens them again and checks what comes out, both for good
 * bundles and for ones that must be refused. Opening has two routes: LoadFromFile returns the
 * bundle at once, while LoadFromFileAsync returns a request that completes as frames are stepped.
 * The tests share the process-wide count of open bundles and the default limits, so a test that
 * changes the limits has to put them back. A file can be open only once, which is why bundles are
 * unloaded before their path is opened again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "IoFixtures.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/BundleWriter.h"

using namespace engine;
namespace fx = io_fixtures;

namespace {

// Exists only to own a routine, so that destroying its object can abandon the routine halfway.
struct Host : Component {};

class AssetBundleTest : public testing_support::EngineTest {
 protected:
  // Source folders sit under src while bundles and scratch sounds go directly into the data
  // folder, so output is not picked up as input by a later pack.
  std::filesystem::path Folder(const std::string& name) { return dataDir() / "src" / name; }

  // A folder with a text, two textures and a sound, packed into a bundle file.
  std::filesystem::path MakeSampleBundle(const std::string& name = "sample") {
    // The files are written out of name order, and the two images differ in width (4 and 2), so a
    // test can tell sorted order from written order. The .md file is there to be left out.
    const auto dir = Folder(name);
    fx::WriteFile(dir / "LocoHorn.json", std::string("{\"volume\": 0.5}"));
    fx::WriteFile(dir / "b_livery.png", fx::MakePng(4, 2));
    fx::WriteFile(dir / "a_livery.png", fx::MakePng(2, 2));
    fx::WriteFile(dir / "horn.wav", fx::MakeWav(800, 1, 8000, dataDir() / "scratch.wav"));
    fx::WriteFile(dir / "notes.md", std::string("skipped"));
    const auto out = dataDir() / (name + ".bundle");
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed pack is
    // recorded here and shows again when the caller opens the file.
    EXPECT_EQ(fx::Pack(dir, out), "");
    return out;
  }

  // Steps frames until the request is done, whether it succeeded or failed. Callers must still
  // look at assetBundle(), which is null after a failed open.
  std::shared_ptr<AssetBundleCreateRequest> OpenAndWait(const std::string& path) {
    auto req = AssetBundle::LoadFromFileAsync(path);
    EXPECT_TRUE(fx::StepUntil([&] { Step(); }, [&] { return req->IsDone(); }));
    return req;
  }
};

TEST_F(AssetBundleTest, PackedFolderOpensAsynchronouslyWithEveryKind) {
  const auto path = MakeSampleBundle();
  auto req = AssetBundle::LoadFromFileAsync(path.string());
  // However fast the worker is, the request cannot be done yet, because no frame has been stepped
  // since it was made.
  EXPECT_FALSE(req->IsDone()) << "the result only arrives in a later frame";
  ASSERT_TRUE(fx::StepUntil([&] { Step(); }, [&] { return req->IsDone(); }));
  auto bundle = req->assetBundle();
  ASSERT_NE(bundle, nullptr) << req->error();
  EXPECT_EQ(bundle->name(), "sample.bundle");
  // Order by file name; the unknown .md file is left out.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"LocoHorn", "a_livery", "b_livery", "horn"}));
  EXPECT_TRUE(bundle->Contains("horn"));
  EXPECT_FALSE(bundle->Contains("notes"));
  auto text = bundle->LoadAsset<TextAsset>("LocoHorn");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "{\"volume\": 0.5}");
  // The name exists but the kind does not match, which gives null and not a converted object.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("horn"), nullptr) << "a sound is not a text asset";
  auto textures = bundle->LoadAllAssets<Texture2D>();
  ASSERT_EQ(textures.size(), 2u);
  // Sorted order puts a_livery (width 2) first and b_livery (width 4) second, so the width check
  // below also proves that names and pixels were paired correctly.
  EXPECT_EQ(textures[0]->name, "a_livery");
  EXPECT_EQ(textures[1]->width(), 4);
  EXPECT_EQ(textures[1]->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  auto clips = bundle->LoadAllAssets<AudioClip>();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->samples(), 800);
  EXPECT_EQ(AssetBundle::OpenCount(), 1);

  // Passing true closes the bundle but leaves loaded objects intact. The bundle itself stops
  // answering for its names, while the textures and clips held here keep their data.
  bundle->Unload(true);
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
  EXPECT_FALSE(bundle->Contains("horn"));
  EXPECT_EQ(textures[1]->width(), 4) << "kept objects survive the unload";
  EXPECT_EQ(clips[0]->samples(), 800);
}

TEST_F(AssetBundleTest, ManifestInTheFolderGivesOrderNamesAndKinds) {
  const auto dir = Folder("ordered");
  fx::WriteFile(dir / "z.png", fx::MakePng(1, 1));
  fx::WriteFile(dir / "a.png", fx::MakePng(3, 3));
  fx::WriteFile(dir / "cfg.dat", std::string("[1,2]"));
  // The order here is the reverse of the sorted file names, so a reader or packer that sorts would
  // fail. The first two entries give no kind and still load as textures; cfg.dat is text only
  // because its entry says so.
  fx::WriteFile(dir / "bundle.json",
                std::string(R"({"assets":[{"name":"Second","file":"z.png"},{"name":"First","file":"a.png"},)"
                            R"({"name":"TrackSound","kind":"text","file":"cfg.dat"}]})"));
  const auto out = dataDir() / "ordered.bundle";
  ASSERT_EQ(fx::Pack(dir, out), "");
  std::string err;
  auto bundle = AssetBundle::LoadFromFile(out.string(), &err);
  ASSERT_NE(bundle, nullptr) << err;
  auto textures = bundle->LoadAllAssets<Texture2D>();
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0]->name, "Second");
  // Width 1 belongs to z.png, which shows that "Second" was tied to the right file and not merely
  // listed first.
  EXPECT_EQ(textures[0]->width(), 1);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("TrackSound")->text, "[1,2]");
  bundle->Unload(true);
}

// Each case needs a reason from the packer and no file left at the output path.
TEST_F(AssetBundleTest, PackRefusesWhatTheReaderWouldRefuse) {
  const struct {
    const char* what;
    std::string file;
    std::string content;
    std::string manifest;
  } cases[] = {
      {"text in an image", "bad.png", "not an image", ""},
      {"manifest escaping the folder", "ok.txt", "x", R"({"assets":[{"name":"x","file":"../ok.txt"}]})"},
      {"manifest naming a missing file", "ok.txt", "x", R"({"assets":[{"name":"x","file":"gone.txt"}]})"},
      {"manifest of the wrong shape", "ok.txt", "x", R"([1,2,3])"},
  };
  for (const auto& c : cases) {
    const auto dir = Folder(std::string("refuse_") + c.what);
    fx::WriteFile(dir / c.file, c.content);
    // An empty manifest string means the folder gets no bundle.json, so the packer works from the
    // folder's files.
    if (!c.manifest.empty()) fx::WriteFile(dir / "bundle.json", c.manifest);
    // One output path serves all cases, so a file left by a wrongly accepted case would also fail
    // the cases after it.
    const auto out = dataDir() / "refused.bundle";
    EXPECT_NE(fx::Pack(dir, out), "") << c.what;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
  }
}

// The exit codes are distinct: 0 when packed, 2 when the arguments do not fit the usage, and 1
// when packing itself fails, here because the source folder does not exist.
TEST_F(AssetBundleTest, PackCommandLine) {
  const auto dir = Folder("cli");
  fx::WriteFile(dir / "a.txt", std::string("hello"));
  std::ostringstream out, err;
  EXPECT_EQ(PackCommand({dir.string(), (dataDir() / "cli.bundle").string()}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("packed 1 assets"), std::string::npos);
  EXPECT_EQ(PackCommand({dir.string()}, out, err), 2);
  EXPECT_NE(err.str().find("usage: trainsim-pack DIR OUT"), std::string::npos);
  EXPECT_EQ(PackCommand({(dir / "missing").string(), (dataDir() / "x.bundle").string()}, out, err), 1);
}

// A path in single quotes for the shell (built by appending: GCC 12 warns, wrongly, on a
// string literal + std::string chain here).
std::string Quoted(const std::filesystem::path& p) {
  // Inside single quotes the shell takes spaces and dollar signs literally. A single quote in the
  // path would end the quoting, so the path must hold none.
  std::string q = "'";
  q += p.string();
  q += "'";
  return q;
}

// The installed tool, end to end, when it has been built beside this test program.
TEST_F(AssetBundleTest, PackToolBuildsABundleThatOpens) {
  // On Linux this link names the running program, so the tool is found beside it whatever the
  // working directory is.
  const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "trainsim-pack";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "trainsim-pack is not built";
  const auto dir = Folder("tool");
  fx::WriteFile(dir / "TrackSound.json", std::string("{\"pitch\": 1}"));
  fx::WriteFile(dir / "rail.wav", fx::MakeWav(400, 1, 8000, dataDir() / "s.wav"));
  const auto out = dataDir() / "tool.bundle";
  const std::string cmd = Quoted(tool) + " " + Quoted(dir) + " " + Quoted(out) + " >/dev/null";
  // The result is zero only if the shell ran the tool and the tool itself exited with zero.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto bundle = AssetBundle::LoadFromFile(out.string());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"TrackSound", "rail"}));
  bundle->Unload(true);
  // The error text is expected here, so it is kept out of the test output.
  const std::string bad = Quoted(tool) + " " + Quoted(dir / "missing") + " " + Quoted(out) + " 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
}

// Archives written by hand, to reach inputs that trainsim-pack never makes.
Bytes Manifest(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every case is opened by both routes, and neither may yield a bundle or leave one counted as
// open.
TEST_F(AssetBundleTest, BadBundlesGiveNoBundleAndSayWhy) {
  const Bytes png = fx::MakePng(2, 2);
  Bytes good = BuildBundle({{"tex", AssetKind::Texture, "tex.png", png}});
  ASSERT_FALSE(good.empty());
  // A zip keeps its directory at the end, so cutting off the last third removes what is needed to
  // find the entries.
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
  Bytes flipped = good;
  // Damage the stored image bytes (after the local header of the second entry): the checksum fails.
  for (std::size_t i = good.size() / 2; i < good.size() / 2 + 4; ++i) flipped[i] ^= 0x5A;
  const std::string text = "this is not a zip";
  // Writes exactly the entries given, which lets a manifest disagree with the archive around it.
  auto zip = [](std::vector<ZipEntry> e) { return WriteZip(e); };

  // An empty reason matches any text, since searching for an empty string always succeeds. Those
  // cases ask only that some error is given.
  const struct {
    const char* what;
    Bytes bytes;
    std::string reason;  // a fragment of the logged reason
  } cases[] = {
      {"empty file", {}, "empty"},
      {"not a zip", Bytes(text.begin(), text.end()), "not a bundle archive"},
      {"truncated", truncated, ""},
      {"damaged entry", flipped, ""},
      {"no manifest", zip({{"tex.png", png}}), "bundle.json"},
      {"manifest not json", zip({{"bundle.json", Manifest("{oops")}}), "not valid JSON"},
      {"manifest wrong shape", zip({{"bundle.json", Manifest(R"({"assets":{}})")}}), "no \"assets\" list"},
      {"missing entry", zip({{"bundle.json", Manifest(R"({"assets":[{"name":"a","kind":"text","file":"a.txt"}]})")}}),
       "no entry 'a.txt'"},
      {"parent path", zip({{"bundle.json", Manifest(R"({"assets":[{"name":"a","kind":"text","file":"../a.txt"}]})")},
                           {"../a.txt", Manifest("x")}}),
       "outside the archive"},
      {"absolute path", zip({{"bundle.json", Manifest(R"({"assets":[{"name":"a","kind":"text","file":"/etc/passwd"}]})")}}),
       "outside the archive"},
      {"unknown kind", zip({{"bundle.json", Manifest(R"({"assets":[{"name":"a","kind":"script","file":"a.txt"}]})")},
                            {"a.txt", Manifest("x")}}),
       "unknown kind"},
      {"no name", zip({{"bundle.json", Manifest(R"({"assets":[{"kind":"text","file":"a.txt"}]})")}, {"a.txt", Manifest("x")}}),
       "has no name"},
      {"image holding text", BuildBundle({{"tex", AssetKind::Texture, "tex.png", Manifest("plain words")}}),
       "does not decode"},
      {"sound holding text", BuildBundle({{"snd", AssetKind::Audio, "snd.wav", Manifest("plain words")}}),
       "does not decode"},
      {"entry over the cap", BuildBundle({{"big", AssetKind::Text, "big.txt", Bytes(5000, 'a')}}), "over the limit"},
      {"total over the cap",
       BuildBundle({{"a", AssetKind::Text, "a.txt", Bytes(3000, 'a')}, {"b", AssetKind::Text, "b.txt", Bytes(3000, 'b')}}),
       "add up to more"},
      {"decoded pixels over the cap", BuildBundle({{"t", AssetKind::Texture, "t.png", fx::MakePng(64, 64)}}),
       "decoded assets add up"},
      {"bundle over the cap", BuildBundle({{"t", AssetKind::Texture, "t.png", fx::MakeNoisePng(100, 100)}}),
       "over the limit"},
  };
  // The limits are small so that small inputs cross them. A 5000-byte entry exceeds 4000; two of
  // 3000 each pass that check but add up to 6000, over 5000. A 64 by 64 image compresses well, yet
  // decodes to 64 * 64 * 4 = 16384 bytes, over 10000. Noise hardly compresses, which keeps the
  // last bundle large.
  BundleLimits limits;
  limits.maxEntryBytes = 4000;
  limits.maxTotalBytes = 5000;
  limits.maxBundleBytes = 20000;
  limits.maxDecodedBytes = 10000;
  // This changes the defaults for the whole program. The loop below uses only non-fatal checks, so
  // a failing case does not skip the line that restores them.
  AssetBundle::DefaultLimits() = limits;
  for (const auto& c : cases) {
    // The path is reused for each case, so a failed open must also give up its claim on the file;
    // otherwise the next case would be refused for the wrong reason.
    const auto path = dataDir() / "bad.bundle";
    fx::WriteFile(path, c.bytes);
    // Without this, a message left by an earlier case could satisfy the log check, since the path
    // in it is the same.
    log_->Clear();
    auto req = OpenAndWait(path.string());
    EXPECT_EQ(req->assetBundle(), nullptr) << c.what;
    EXPECT_FALSE(req->error().empty()) << c.what;
    EXPECT_NE(req->error().find(c.reason), std::string::npos) << c.what << ": " << req->error();
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to open bundle " + path.string() + ": ")) << c.what;
    std::string err;
    EXPECT_EQ(AssetBundle::LoadFromFile(path.string(), &err), nullptr) << c.what;
    EXPECT_EQ(AssetBundle::OpenCount(), 0) << c.what;
  }
  AssetBundle::DefaultLimits() = BundleLimits{};
}

// A stepped run outruns the worker: in lockstep the frame after asking waits for the open (and
// for a failed one, which must meet its expectation too, or every later frame would wait).
TEST_F(AssetBundleTest, InLockstepTheNextFrameHasTheOpen) {
  const auto path = MakeSampleBundle();
  MainThread::SetLockstep(true, std::chrono::seconds(20));
  auto good = AssetBundle::LoadFromFileAsync(path.string());
  auto missing = AssetBundle::LoadFromFileAsync((dataDir() / "nothing.bundle").string());
  // A single Step, with no waiting loop, has to complete both requests, the failing one included.
  Step();
  ASSERT_TRUE(good->IsDone());
  EXPECT_NE(good->assetBundle(), nullptr) << good->error();
  ASSERT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->assetBundle(), nullptr);
}

TEST_F(AssetBundleTest, MissingFileGivesNoBundle) {
  auto req = OpenAndWait((dataDir() / "nothing.bundle").string());
  EXPECT_EQ(req->assetBundle(), nullptr);
  EXPECT_TRUE(log_->Contains("Failed to open bundle"));
}

// The second open is refused while the first bundle is loaded. Unloading is what frees the path:
// the variable first still points to its object when the third open succeeds.
TEST_F(AssetBundleTest, AFileOpenOnlyOnceUntilUnloaded) {
  const auto path = MakeSampleBundle();
  auto first = AssetBundle::LoadFromFile(path.string());
  ASSERT_NE(first, nullptr);
  auto second = OpenAndWait(path.string());
  EXPECT_EQ(second->assetBundle(), nullptr);
  EXPECT_NE(second->error().find("already open"), std::string::npos);
  first->Unload(true);
  auto third = OpenAndWait(path.string());
  ASSERT_NE(third->assetBundle(), nullptr);
  third->assetBundle()->Unload(true);
}

// Passing false empties the loaded objects even though the test still holds them. The pointers
// stay valid, but the texture has width 0 and the clip no samples.
TEST_F(AssetBundleTest, UnloadWithoutKeepingEmptiesTheObjects) {
  const auto path = MakeSampleBundle();
  auto bundle = AssetBundle::LoadFromFile(path.string());
  ASSERT_NE(bundle, nullptr);
  auto tex = bundle->LoadAsset<Texture2D>("a_livery");
  auto clip = bundle->LoadAsset<AudioClip>("horn");
  bundle->Unload(false);
  EXPECT_EQ(tex->width(), 0);
  EXPECT_EQ(clip->samples(), 0);
  EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(AssetBundleTest, OpenedAssetsOutliveTheFileTheyCameFrom) {
  // The file's bytes are only borrowed while it opens: replacing the file by another, and then
  // removing it, changes nothing in what was opened.
  const auto path = MakeSampleBundle();
  auto bundle = AssetBundle::LoadFromFile(path.string());
  ASSERT_NE(bundle, nullptr);
  fx::WriteFile(path, BuildBundle({{"other", AssetKind::Text, "other.txt", Manifest("replaced")}}));
  std::filesystem::remove(path);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("LocoHorn")->text, "{\"volume\": 0.5}");
  auto tex = bundle->LoadAsset<Texture2D>("b_livery");
  // Checks the first and the last pixel of the 4 by 2 image, so lost data at either end would
  // show.
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(tex->GetPixel(3, 1), (Color32{10, 20, 30, 255}));
  auto clip = bundle->LoadAsset<AudioClip>("horn");
  ASSERT_EQ(clip->samples(), 800);
  // Sample 20 of the generated tone should be 0.5 * sin(20 * 0.05) = 0.5 * sin(1), about 0.4207.
  EXPECT_NEAR(clip->data()[20], 0.5f * std::sin(20 * 0.05f), 1e-4f);
  bundle->Unload(true);
}

// The path is taken by value because a coroutine keeps its parameters in its own frame; a
// reference to the caller's temporary string would dangle after the first suspension. The flag is
// only pointed to, so it must outlive the routine.
Routine AwaitOpen(std::string path, bool* resumed) {
  auto req = AssetBundle::LoadFromFileAsync(path);
  co_await req;
  *resumed = true;
}

TEST_F(AssetBundleTest, OwnerDestroyedMidLoadLeavesNoBundleOpen) {
  const auto path = MakeSampleBundle();
  auto* host = GameObject::Create("Loader")->AddComponent<Host>();
  bool resumed = false;
  host->StartRoutine(AwaitOpen(path.string(), &resumed));
  // No frame has been stepped since the routine started, so it is still waiting on its request
  // when its owner goes.
  Destroy(host->gameObject());
  Step();
  // Give the worker every chance to finish and deliver.
  auto probe = AssetBundle::LoadFromFileAsync(path.string());
  // The probe asks for the same file, so it would fail as already open if the abandoned request
  // still held a bundle.
  ASSERT_TRUE(fx::StepUntil([&] { Step(); }, [&] { return probe->IsDone(); }));
  EXPECT_FALSE(resumed);
  ASSERT_NE(probe->assetBundle(), nullptr) << "the abandoned open must not hold the file: " << probe->error();
  probe->assetBundle()->Unload(true);
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

TEST_F(AssetBundleTest, RoutineAwaitsTheOpen) {
  const auto path = MakeSampleBundle();
  auto* host = GameObject::Create("Loader")->AddComponent<Host>();
  bool resumed = false;
  host->StartRoutine(AwaitOpen(path.string(), &resumed));
  // Starting the routine runs it no further than its wait; only stepping frames lets it go on.
  EXPECT_FALSE(resumed);
  ASSERT_TRUE(fx::StepUntil([&] { Step(); }, [&] { return resumed; }));
  // The routine dropped its request without unloading: the bundle went with it.
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

}  // namespace

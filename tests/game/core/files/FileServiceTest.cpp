/*
 * Exercises FileService against real files in the fixture's data folder, checking returned values,
 * callback counts and logged lines together, since a call can fail through each of these
 * separately. The plain file calls run their callbacks before they return, so those tests check
 * right after the call. Bundle loads are routines instead: a test packs a bundle, starts the
 * routine on a host component, and steps frames until a callback sets a flag. The bundle tests
 * that step frames mostly end by checking that no bundle is still open, a count kept outside any
 * single test object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../../../engine/io/IoFixtures.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "game/core/files/FileService.h"

using namespace engine;
namespace fx = io_fixtures;
namespace fs = std::filesystem;

namespace filetest {
// Read from the text asset that LoadBundle is told to look up by name. A member absent from the
// text keeps its default here, so a pack may give only the volume.
struct LocoHorn {
  std::optional<std::string> hornName;
  float volume = 1.0f;
};
TRAINSIM_JSON_RECORD(LocoHorn, hornName, volume)
struct PromotionalBannerModel {
  std::optional<std::string> PromotionName;
  int version = 0;
};
TRAINSIM_JSON_RECORD(PromotionalBannerModel, PromotionName, version)
}  // namespace filetest

using filetest::LocoHorn;
using filetest::PromotionalBannerModel;

namespace {

// Adds nothing to Component; it gives the load routines an owner, and destroying its game object
// is how a test abandons a load halfway.
struct Host : Component {};

// Counts how often each outcome was reported. The callbacks capture this, so the object must stay
// where it is and outlive every callback made from it.
struct Calls {
  int ok = 0;
  int failed = 0;
  IFileService::Callback Ok() { return [this] { ++ok; }; }
  IFileService::Callback Failed() { return [this] { ++failed; }; }
};

// Lists every path below the folder, nested ones included. Directory iteration has no fixed order,
// so the names are sorted to let two listings be compared with ==. Only paths are compared, so a
// changed file content would not show.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileServiceTest : public testing_support::EngineTest {
 protected:
  FileService files;
  // Turns a path relative to the data folder into the full string path that FileService takes.
  std::string P(const std::string& rel) const { return (dataDir() / rel).string(); }
};

TEST_F(FileServiceTest, EmptyPathsFailWithTheirTextsAndTouchNothing) {
  // An empty path must never fall back to the working folder: run from an empty one.
  testing_support::TempDir cwd;
  // The working folder belongs to the whole process, so the old one is kept and put back at the
  // end of the test.
  const auto oldCwd = fs::current_path();
  fs::current_path(cwd.path());
  const auto before = Listing(dataDir());
  auto image = std::make_shared<Texture2D>(2, 2);
  const struct {
    const char* what;
    std::function<int(Calls&)> run;  // returns the bool answer where there is one, else -1
    // Expected error lines in order, each given as a prefix. The number of lines must match
    // exactly, so an extra line fails the case too.
    std::vector<std::string> logs;
    int failed;
  } cases[] = {
      {"CreateDirectory", [&](Calls&) { files.CreateDirectory(""); return -1; },
       {"Failed To Create Directory Path is null or empty"}, 0},
      {"FileExist", [&](Calls&) { return files.FileExist("") ? 1 : 0; },
       {"Failed to fetch file status FilePath is null or empty"}, 0},
      {"DirectoryExist", [&](Calls&) { return files.DirectoryExist("") ? 1 : 0; },
       {"Failed to fetch directory status FilePath is null or empty"}, 0},
      {"DeleteFile", [&](Calls& c) { files.DeleteFile("", c.Ok(), c.Failed()); return -1; },
       {"Failed to delete the file filePath is null or empty"}, 1},
      {"SaveJpgImage", [&](Calls& c) { files.SaveJpgImage(image, "", c.Ok(), c.Failed()); return -1; },
       {"Cant able to save the Image file please provide. A Path to save it.", "Failed to save the image "}, 1},
      {"SavePngImage", [&](Calls& c) { files.SavePngImage(image, "", c.Ok(), c.Failed()); return -1; },
       {"Cant able to save the Image file please provide. A Path to save it.", "Failed to save the image "}, 1},
      {"SaveBytesData", [&](Calls& c) { files.SaveBytesData(Bytes{1, 2}, "", c.Ok(), c.Failed()); return -1; },
       {"Failed to save the bytes data "}, 1},
  };
  for (const auto& c : cases) {
    // The log is shared by all cases; without this the line count below would include the lines of
    // earlier cases.
    log_->Clear();
    Calls calls;
    const int answer = c.run(calls);
    if (answer != -1) {
      EXPECT_EQ(answer, 0) << c.what;
    }
    EXPECT_EQ(calls.ok, 0) << c.what;
    EXPECT_EQ(calls.failed, c.failed) << c.what;
    const auto lines = log_->Lines();
    // This has to stop the test rather than just record a failure, because the loop below uses the
    // index of a logged line to read c.logs.
    ASSERT_EQ(lines.size(), c.logs.size()) << c.what << "\n" << log_->Dump();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].level, LogLevel::Error) << c.what;
      // rfind with position 0 can match only at the start, so a result of 0 means "starts with"
      // and the rest of the line is left open.
      EXPECT_EQ(lines[i].text.rfind(c.logs[i], 0), 0u) << c.what << ": " << lines[i].text;
    }
  }
  EXPECT_EQ(Listing(dataDir()), before);
  EXPECT_TRUE(fs::is_empty(cwd.path()));
  fs::current_path(oldCwd);
}

TEST_F(FileServiceTest, DirectoriesAndFiles) {
  files.CreateDirectory(P("KestovarStore/KestovarBundle"));
  EXPECT_TRUE(files.DirectoryExist(P("KestovarStore/KestovarBundle")));
  files.CreateDirectory(P("KestovarStore"));  // already there: left alone
  // Covers both creations and the query between them: making a folder that already exists is not
  // even a warning.
  EXPECT_TRUE(log_->Lines().empty()) << log_->Dump();
  // The two queries do not overlap: a folder is no file here, and below a file is no folder.
  EXPECT_FALSE(files.FileExist(P("KestovarStore")));
  fx::WriteFile(P("KestovarStore/a.bin"), std::string("x"));
  EXPECT_TRUE(files.FileExist(P("KestovarStore/a.bin")));
  EXPECT_FALSE(files.DirectoryExist(P("KestovarStore/a.bin")));
  // A file in the way is reported; callers carry on.
  files.CreateDirectory(P("KestovarStore/a.bin/sub"));
  // a.bin is a regular file, so no folder can be made beneath it. The call has no callback or
  // result, which leaves the log as the only sign of the failure.
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed To Create Directory " + P("KestovarStore/a.bin/sub")));
}

TEST_F(FileServiceTest, ListingByExtension) {
  fx::WriteFile(P("img/a.jpg"), std::string("1"));
  fx::WriteFile(P("img/b.jpg"), std::string("2"));
  fx::WriteFile(P("img/c.png"), std::string("3"));
  // Contains ".jpg" but does not end in it, so a plain substring search would wrongly list it.
  fx::WriteFile(P("img/d.jpg.bak"), std::string("4"));
  // Has the right extension but lies one folder deeper; the first case expects only a.jpg and
  // b.jpg, so the listing must not descend.
  fx::WriteFile(P("img/sub/e.jpg"), std::string("5"));
  fx::WriteFile(P("png/only.png"), std::string("6"));
  const struct {
    const char* what;
    std::string dir;
    std::vector<std::string> expected;  // empty: OnFailed
  } cases[] = {
      {"own files only", P("img"), {"a.jpg", "b.jpg"}},
      {"no match", P("png"), {}},
      {"missing folder", P("nothing"), {}},
      {"empty path", "", {}},
  };
  for (const auto& c : cases) {
    Calls calls;
    std::vector<std::string> got;
    log_->Clear();
    // This overload lists a folder instead of answering yes or no. It hands over bare file names
    // without the folder, and the test sorts them because their order is not part of what it
    // checks.
    files.FileExist(c.dir, ".jpg", [&](std::vector<std::string> names) { ++calls.ok; got = names; }, calls.Failed());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected) << c.what;
    // Finding nothing counts as a failure: an empty result never reaches the success callback,
    // whether the folder is missing or merely holds no match.
    EXPECT_EQ(calls.ok, c.expected.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(calls.failed, c.expected.empty() ? 1 : 0) << c.what;
    // Even the empty path is silent here, unlike the one-argument FileExist, which logs an error
    // for it.
    EXPECT_TRUE(log_->Lines().empty()) << c.what;
  }
}

TEST_F(FileServiceTest, DeleteFile) {
  fx::WriteFile(P("x.jpg"), std::string("x"));
  Calls first, second;
  files.DeleteFile(P("x.jpg"), first.Ok(), first.Failed());
  EXPECT_EQ(first.ok, 1);
  EXPECT_FALSE(fs::exists(P("x.jpg")));
  // The same path again, now without a file behind it: this is reported through the failure
  // callback alone.
  files.DeleteFile(P("x.jpg"), second.Ok(), second.Failed());
  EXPECT_EQ(second.failed, 1);
  EXPECT_TRUE(log_->Lines().empty()) << "a missing file fails silently: " << log_->Dump();
}

// A file whose folder is read-only cannot be removed (skipped where the rights ignore that, as
// for root): OnFailed comes first, then the reason, and the file stays.
TEST_F(FileServiceTest, DeleteThatFailsCallsBackThenLogs) {
  const auto locked = dataDir() / "locked";
  // Must be written before the permissions change, since creating an entry needs write permission
  // on the folder as well.
  fx::WriteFile(locked / "banner.jpg", std::string("x"));
  // Removing a file needs write permission on its folder, not on the file. Read and execute stay,
  // so the file can still be found and its existence checked.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // A probe write that succeeds shows that the permissions do not bind this user. The rights are
  // restored before the skip, because GTEST_SKIP leaves the test at once.
  if (WriteFileAtomic(locked / "probe", std::string_view("x"))) {
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "this user may write into read-only folders";
  }
  int failed = 0;
  // Starts as true so that the check below can pass only if the callback really ran and found the
  // log still without the line.
  bool loggedBeforeFailure = true;
  files.DeleteFile((locked / "banner.jpg").string(), [] { ADD_FAILURE() << "deleted"; },
                   [&] {
                     ++failed;
                     loggedBeforeFailure = log_->Contains("Failed to delete the file ");
                   });
  // Restored before the checks, so that nothing after this point meets a locked folder.
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(loggedBeforeFailure);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to delete the file Permission denied")) << log_->Dump();
  EXPECT_TRUE(fs::exists(locked / "banner.jpg"));
}

TEST_F(FileServiceTest, SaveBytesReplacesAndFailsCleanly) {
  Calls a, b, c;
  files.SaveBytesData(Bytes(100, 1), P("b.bundle"), a.Ok(), a.Failed());
  // Shorter than the first write on purpose: if the old content were overwritten in place without
  // being cut, 97 of the 100 old bytes would remain behind the new 3.
  files.SaveBytesData(Bytes(3, 2), P("b.bundle"), b.Ok(), b.Failed());
  EXPECT_EQ(a.ok + b.ok, 2);
  EXPECT_EQ(ReadBinaryFile(P("b.bundle")).value(), Bytes(3, 2));
  // SaveBytesData does not create the missing parent folder; the caller has to do that first.
  files.SaveBytesData(Bytes(3, 2), P("missing/b.bundle"), c.Ok(), c.Failed());
  EXPECT_EQ(c.failed, 1);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to save the bytes data "));
}

TEST_F(FileServiceTest, ImagesSaveAndLoad) {
  // Width and height differ, so a swap of the two would show after loading.
  auto tex = std::make_shared<Texture2D>(8, 6, Color32{40, 80, 120, 255});
  Calls png, jpg;
  files.SavePngImage(tex, P("KestovarImage/t.png"), png.Ok(), png.Failed());
  EXPECT_EQ(png.failed, 1) << "no folder: the write fails";
  files.CreateDirectory(P("KestovarImage"));
  // The same counter object serves both attempts, so in the end png holds one failure from before
  // the folder existed and one success from after.
  files.SavePngImage(tex, P("KestovarImage/t.png"), png.Ok(), png.Failed());
  files.SaveJpgImage(tex, P("KestovarImage/t.jpg"), jpg.Ok(), jpg.Failed());
  EXPECT_EQ(png.ok, 1);
  EXPECT_EQ(jpg.ok, 1);
  for (const char* name : {"KestovarImage/t.png", "KestovarImage/t.jpg"}) {
    std::shared_ptr<Texture2D> loaded;
    // The loader goes by content rather than by its name: the PNG file loads through it too. No
    // failure callback is given, so a failed load shows as a null texture in the next check.
    files.LoadJpgImage(P(name), [&](std::shared_ptr<Texture2D> t) { loaded = t; }, nullptr);
    ASSERT_NE(loaded, nullptr) << name;
    EXPECT_EQ(loaded->width(), 8) << name;
    EXPECT_EQ(loaded->height(), 6) << name;
  }
}

TEST_F(FileServiceTest, LoadJpgImageFailures) {
  // Missing file: the callback comes first, then the log line.
  bool loggedBeforeCallback = true;
  files.LoadJpgImage(P("Promotion.jpg"), [](std::shared_ptr<Texture2D>) { ADD_FAILURE(); },
                     [&] { loggedBeforeCallback = log_->Contains("Banner is not available at "); });
  EXPECT_FALSE(loggedBeforeCallback);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Banner is not available at " + P("Promotion.jpg")));

  // Here the file exists and can be read, but its bytes do not decode as an image.
  fx::WriteFile(P("text.jpg"), std::string("<html>not an image</html>"));
  Calls calls;
  files.LoadJpgImage(P("text.jpg"), [&](std::shared_ptr<Texture2D>) { ++calls.ok; }, calls.Failed());
  EXPECT_EQ(calls.ok, 0);
  EXPECT_EQ(calls.failed, 1);

  // A folder with an image's name exists as a path yet cannot be read as a file; it must end in
  // the failure callback too.
  fs::create_directories(P("folder.jpg"));
  Calls dir;
  files.LoadJpgImage(P("folder.jpg"), [&](std::shared_ptr<Texture2D>) { ++dir.ok; }, dir.Failed());
  EXPECT_EQ(dir.failed, 1);
}

TEST_F(FileServiceTest, JsonRecordFiles) {
  PromotionalBannerModel model;
  model.PromotionName = "Spring";
  model.version = 3;
  Calls save;
  files.SaveJsonFile<PromotionalBannerModel>(model, save.Ok(), save.Failed(), P("18PDVE35179345.dat"));
  EXPECT_EQ(save.ok, 1);
  // Fixes the stored layout: members in declared order, two spaces of indent and no line break at
  // the end.
  EXPECT_EQ(ReadTextFile(P("18PDVE35179345.dat")).value(), "{\n  \"PromotionName\": \"Spring\",\n  \"version\": 3\n}");

  std::optional<PromotionalBannerModel> got;
  files.createModelFromDataFile<PromotionalBannerModel>(P("18PDVE35179345.dat"),
                                                        [&](PromotionalBannerModel m) { got = m; }, nullptr);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->PromotionName, "Spring");

  Calls missing;
  log_->Clear();
  files.createModelFromDataFile<PromotionalBannerModel>(P("none.dat"), [&](PromotionalBannerModel) { ++missing.ok; },
                                                        missing.Failed());
  EXPECT_EQ(missing.failed, 1);
  // An absent data file is reported by callback only, so callers can treat it as an ordinary state
  // without filling the log.
  EXPECT_TRUE(log_->Lines().empty()) << log_->Dump();
}

// --- LoadBundle ---

class LoadBundleTest : public FileServiceTest {
 protected:
  Host* host = nullptr;
  // Runs after the base constructors, so each test starts with a host ready to own routines.
  LoadBundleTest() { host = GameObject::Create("HornsManager")->AddComponent<Host>(); }

  // A horn pack: three clips (two of them named alike) and, unless told otherwise, a LocoHorn text.
  std::string MakeHornPack(const std::optional<std::string>& config, const std::string& name = "horns") {
    const auto dir = dataDir() / "src" / name;
    const auto scratch = dataDir() / "scratch.wav";
    // The sample counts 100, 200 and 300 tell the clips apart later, when two of them share one
    // asset name.
    fx::WriteFile(dir / "start.wav", fx::MakeWav(100, 1, 8000, scratch));
    fx::WriteFile(dir / "loop.wav", fx::MakeWav(200, 1, 8000, scratch));
    fx::WriteFile(dir / "loop2.wav", fx::MakeWav(300, 1, 8000, scratch));
    // The assets array is left open here so that the config entry can be appended; the closing
    // "]}" is added when the manifest is written.
    std::string manifest = R"({"assets":[{"name":"hornA_start","file":"start.wav"},)"
                           R"({"name":"hornA_loop","file":"loop.wav"},{"name":"hornA_loop","file":"loop2.wav"})";
    if (config) {
      fx::WriteFile(dir / "LocoHorn.json", *config);
      manifest += R"(,{"name":"LocoHorn","kind":"text","file":"LocoHorn.json"})";
    }
    fx::WriteFile(dir / "bundle.json", manifest + "]}");
    const auto out = dataDir() / "KestovarBundle" / name;
    fs::create_directories(out.parent_path());
    // Pack answers with an empty text on success. EXPECT is used because ASSERT needs a function
    // that returns void, and this one returns the path.
    EXPECT_EQ(fx::Pack(dir, out), "");
    return out.string();
  }

  // The flag is taken by reference so that the condition sees the change a callback makes during a
  // step; a copy would stay false.
  bool RunUntilDone(const bool& done) {
    return fx::StepUntil([&] { Step(); }, [&] { return done; });
  }
};

TEST_F(LoadBundleTest, HandsOverClipsAndConfigThenUnloads) {
  const auto path = MakeHornPack(R"({"hornName": "WAP7", "volume": 0.25, "extra": 1})");
  bool done = false;
  IFileService::AssetMap<AudioClip> clips;
  std::optional<LocoHorn> config;
  IFileService* service = &files;
  host->StartRoutine(service->LoadBundle<AudioClip, LocoHorn>(
      path,
      [&](IFileService::AssetMap<AudioClip> m, std::optional<LocoHorn> u) {
        clips = m;
        config = u;
        done = true;
      },
      [&] { ADD_FAILURE() << "failed"; done = true; }, "LocoHorn"));
  ASSERT_TRUE(RunUntilDone(done));
  ASSERT_EQ(clips.size(), 2u);
  // loop.wav has 200 samples and loop2.wav has 300 under the same name, so 300 shows that the
  // second manifest entry replaced the first.
  EXPECT_EQ(clips["hornA_loop"]->samples(), 300) << "the later asset of a name wins";
  EXPECT_EQ(clips["hornA_start"]->samples(), 100);
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->hornName, "WAP7");
  EXPECT_FLOAT_EQ(config->volume, 0.25f);
  EXPECT_EQ(AssetBundle::OpenCount(), 0) << "unloaded, objects kept";
  EXPECT_FALSE(AssetBundle::IsOpen(path));
}

TEST_F(LoadBundleTest, OutcomesOfTheConfiguredForm) {
  // The last row is the one where both callbacks run: OnSuccess is called once and throws, and the
  // routine then logs the message and calls OnFailed once. In the two rows with a bad config
  // OnSuccess is never reached.
  const struct {
    const char* what;
    std::optional<std::string> config;  // nullopt: no LocoHorn in the pack
    bool configPresent;
    bool succeeds;
    bool successThrows;
    int failures;
    bool logsBundleFailure;
  } cases[] = {
      {"no config", std::nullopt, false, true, false, 0, false},
      {"config is null", "null", false, true, false, 0, false},
      {"config not json", "{\"hornName\": ", false, false, false, 1, true},
      {"config wrong shape", "[1, 2]", false, false, false, 1, true},
      {"OnSuccess fails", R"({"volume": 2})", true, true, true, 1, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file, pack0 to pack4, so no case loads a bundle made for another.
    const auto path = MakeHornPack(c.config, "pack" + std::to_string(n++));
    log_->Clear();
    int successes = 0, failures = 0;
    bool sawConfig = false, done = false;
    host->StartRoutine(IFileService::LoadBundle<AudioClip, LocoHorn>(
        path,
        [&, throws = c.successThrows](IFileService::AssetMap<AudioClip> m, std::optional<LocoHorn> u) {
          ++successes;
          sawConfig = u.has_value();
          EXPECT_EQ(m.size(), 2u);
          done = true;
          if (throws) throw std::runtime_error("receiver broke");
        },
        [&] { ++failures; done = true; }, "LocoHorn"));
    ASSERT_TRUE(RunUntilDone(done)) << c.what;
    // Two more frames after the first callback, so that a late second callback would still be
    // counted.
    Step(2);
    EXPECT_EQ(successes, c.succeeds ? 1 : 0) << c.what;
    EXPECT_EQ(failures, c.failures) << c.what;
    EXPECT_EQ(sawConfig, c.configPresent) << c.what;
    EXPECT_EQ(log_->Contains(LogLevel::Error, "Failed to Load Bundle: "), c.logsBundleFailure) << c.what << log_->Dump();
    if (c.successThrows) {
      EXPECT_TRUE(log_->Contains("Failed to Load Bundle: receiver broke")) << c.what;
    }
    // Holds for every row, including the one whose receiver threw: the bundle is closed on the
    // failure paths too.
    EXPECT_EQ(AssetBundle::OpenCount(), 0) << c.what;
  }
}

TEST_F(LoadBundleTest, MissingFileFailsInTheFirstStep) {
  int failures = 0;
  host->StartRoutine(IFileService::LoadBundle<AudioClip, LocoHorn>(
      P("KestovarBundle/none"), [](IFileService::AssetMap<AudioClip>, std::optional<LocoHorn>) { ADD_FAILURE(); },
      [&] { ++failures; }, "LocoHorn"));
  // No Step has run yet, so the routine did its first part inside StartRoutine and found the file
  // missing there.
  EXPECT_EQ(failures, 1) << "before any frame";
  host->StartRoutine(IFileService::LoadBundle<Texture2D>(
      P("KestovarBundle/none"), [](IFileService::AssetMap<Texture2D>) { ADD_FAILURE(); }, [&] { ++failures; }));
  // The form without a config behaves the same; the counter simply goes on from 1 to 2.
  EXPECT_EQ(failures, 2);
}

TEST_F(LoadBundleTest, FileThatIsNoBundleFailsWithoutOurLog) {
  fx::WriteFile(P("KestovarBundle/junk"), std::string("not a zip at all"));
  bool done = false;
  int failures = 0;
  host->StartRoutine(IFileService::LoadBundle<Texture2D>(
      P("KestovarBundle/junk"), [&](IFileService::AssetMap<Texture2D>) { done = true; },
      [&] { ++failures; done = true; }));
  EXPECT_EQ(failures, 0) << "the open runs in the background first";
  ASSERT_TRUE(RunUntilDone(done));
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(log_->Contains("Failed to Load Bundle: "));
}

TEST_F(LoadBundleTest, TextureFormHandsOverLiveryTextures) {
  const auto dir = dataDir() / "src" / "livery";
  // This pack has no manifest, so the assets go by their file names without extension, "Body" and
  // "Roof".
  fx::WriteFile(dir / "Body.png", fx::MakePng(4, 4));
  fx::WriteFile(dir / "Roof.jpg", Texture2D(2, 2).EncodeToJPG());
  // Not a texture, so it must be missing from the map: three files are packed and two entries are
  // expected.
  fx::WriteFile(dir / "CoachConfig.json", std::string("{}"));
  const auto out = dataDir() / "livery.bundle";
  ASSERT_EQ(fx::Pack(dir, out), "");
  bool done = false;
  IFileService::AssetMap<Texture2D> textures;
  host->StartRoutine(IFileService::LoadBundle<Texture2D>(
      out.string(), [&](IFileService::AssetMap<Texture2D> m) { textures = m; done = true; },
      [&] { ADD_FAILURE(); done = true; }));
  ASSERT_TRUE(RunUntilDone(done));
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures["Body"]->width(), 4);
  EXPECT_EQ(textures["Roof"]->width(), 2);
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

TEST_F(LoadBundleTest, OwnerDestroyedMidLoadCallsNothingAndLeavesNoBundleOpen) {
  const auto path = MakeHornPack(R"({"volume": 1})");
  // One counter for both callbacks, since neither may run once the owner is gone.
  int calls = 0;
  host->StartRoutine(IFileService::LoadBundle<AudioClip, LocoHorn>(
      path, [&](IFileService::AssetMap<AudioClip>, std::optional<LocoHorn>) { ++calls; }, [&] { ++calls; }, "LocoHorn"));
  // The routine has already started and is waiting for the bundle; destroying its owner now
  // abandons it in the middle of the load.
  Destroy(host->gameObject());
  Step();
  // A later load of the same pack succeeds: the abandoned one holds nothing open.
  auto* other = GameObject::Create("Other")->AddComponent<Host>();
  // Both outcomes set done so that the wait ends, but only success sets ok.
  bool done = false, ok = false;
  other->StartRoutine(IFileService::LoadBundle<AudioClip>(
      path, [&](IFileService::AssetMap<AudioClip>) { ok = done = true; }, [&] { done = true; }));
  ASSERT_TRUE(RunUntilDone(done));
  EXPECT_TRUE(ok);
  // Checked after the frames of the second load, which gave the abandoned one time to make a late
  // call.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

}  // namespace

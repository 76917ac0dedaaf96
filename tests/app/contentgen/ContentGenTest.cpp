// The generator itself: content for another server's base address, its fallback without speech,
// and descriptions it refuses without touching the content already there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "app/contentgen/ContentGen.h"
#include "engine/core/Files.h"
#include "engine/io/AssetBundle.h"
#include "engine/net/ContentServer.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The tests run the generator on a scratch copy of the store descriptions and read back what it
// wrote. The fixture holds one set of options, pointing at that copy, at the checkout's routes and
// at an output folder beside the copy; a test alters the options or a description file, then calls
// Generate. The first test follows the catalogues' addresses to files on disk and opens a bundle.
// The second makes one good run, then spoils one description at a time and compares the output
// with that run. The last needs no fixture, as it checks plain string functions.
json ReadJson(const fs::path& p) { return json::parse(*engine::ReadTextFile(p)); }
// The stream is a temporary, so it is flushed and closed when the statement ends and the next
// Generate reads the whole file.
void WriteJson(const fs::path& p, const json& j) { std::ofstream(p, std::ios::binary) << j.dump(2); }

class ContentGenTest : public testing_support::EngineTest {
 protected:
  ContentGenTest() {
    // The tests overwrite description files, so they work on a copy. The routes are only named as
    // an input and stay in the checkout.
    fs::copy(testing_support::SourceAssetsDir() / "store", descriptions_);
    options_.descriptions = descriptions_;
    options_.routes = testing_support::SourceAssetsDir() / "routes";
    options_.out = out_;
  }
  bool Generate(std::string* error) { return contentgen::Generate(options_, error, &notes_); }

  testing_support::TempDir dir_;
  // Both paths are built from dir_, so dir_ has to stay declared above them: members are
  // initialised in declaration order.
  fs::path descriptions_ = dir_.path() / "store", out_ = dir_.path() / "content";
  contentgen::Options options_;
  std::vector<std::string> notes_;
};

TEST_F(ContentGenTest, ContentForAnotherServerCarriesItsAddressAndChimesWithoutSpeech) {
  // The address ends in a slash on purpose: the addresses expected below have just one slash
  // between trainsim and KVR.
  options_.baseUrl = "https://cdn.example/trainsim/";
  options_.espeak = "";
  std::string error;
  ASSERT_TRUE(Generate(&error)) << error;

  for (const char* catalogue :
       {"LocomotiveApi.php", "CoachApi.php", "Horn-Api.php", "TrackSound.php", "Announcement-Api.php"}) {
    auto text = *engine::ReadTextFile(out_ / "KVR" / catalogue);
    EXPECT_EQ(text.find(engine::ContentServer::kBaseUrlPlaceholder), std::string::npos) << catalogue;
    for (const auto& r : json::parse(text)) {
      // The slug of the title is the file name on both sides, in the address and on disk. "Wap7
      // Rajdhani Red" gives Bundles/wap7-rajdhani-red, with no extension, and
      // Thumbnails/wap7-rajdhani-red.png.
      const std::string slug = contentgen::Slug(r["title"]);
      EXPECT_EQ(r["bundleUrl"], "https://cdn.example/trainsim/KVR/Store/Bundles/" + slug);
      EXPECT_TRUE(fs::exists(out_ / "KVR" / "Store" / "Bundles" / slug)) << slug;
      EXPECT_TRUE(fs::exists(out_ / "KVR" / "Store" / "Thumbnails" / (slug + ".png"))) << slug;
    }
  }
  EXPECT_EQ(ReadJson(out_ / "KVR" / "PromotionalBanner.php")["PromotionalBanner"],
            "https://cdn.example/trainsim/KVR/Promotion/monsoon-express.jpg");

  // Without speech every station still sounds different: the same chime, then its own number of pips.
  std::string bytes = *engine::ReadTextFile(out_ / "KVR" / "Store" / "Bundles" / "mumbai-station-announcements");
  std::string bundleError;
  auto bundle = engine::AssetBundle::Parse(engine::Bytes(bytes.begin(), bytes.end()),
                                           engine::AssetBundle::DefaultLimits(), &bundleError);
  ASSERT_TRUE(bundle) << bundleError;
  auto clips = bundle->LoadAllAssets<engine::AudioClip>();
  // With fewer than two clips the loop below would compare nothing and pass.
  ASSERT_GE(clips.size(), 2u);
  // Each clip must be strictly longer than the one before, so this also relies on LoadAllAssets
  // giving the clips in station order.
  for (std::size_t i = 1; i < clips.size(); ++i)
    EXPECT_GT(clips[i]->length(), clips[i - 1]->length()) << clips[i]->name;
  EXPECT_NE(std::find(notes_.begin(), notes_.end(), "announcements are chimes (no speech program)"), notes_.end());
}

TEST_F(ContentGenTest, RefusedDescriptionsLeaveThePreviousContent) {
  options_.espeak = "";
  std::string error;
  ASSERT_TRUE(Generate(&error)) << error;
  const std::string before = *engine::ReadTextFile(out_ / "KVR" / "LocomotiveApi.php");

  struct Case {
    const char* name;
    const char* file;
    // Edits the parsed description in place. An empty function means the file is replaced by text
    // that does not parse.
    std::function<void(json&)> spoil;
    // A fragment the error must contain, so that a refusal for some other reason does not pass.
    const char* says;
  } cases[] = {
      {"a title used twice", "coaches.json", [](json& d) { d["liveries"][1]["title"] = "Wap7 Rajdhani Red"; },
       "used twice"},
      {"a title that is a path", "locomotives.json", [](json& d) { d["liveries"][0]["title"] = "../Red"; },
       "plain file name"},
      {"a train index no model has", "locomotives.json", [](json& d) { d["liveries"][0]["TrainIndex"] = 7; },
       "TrainIndex"},
      {"an id used twice", "horns.json", [](json& d) { d["horns"][0]["id"] = 101; }, "id 101"},
      {"an ad gate the game lacks", "tracksounds.json", [](json& d) { d["packs"][0]["adType"] = 3; }, "adType"},
      {"a route the game lacks", "announcements.json", [](json& d) { d["packs"][0]["route"] = "Atlantis"; },
       "Atlantis"},
      {"a promoted livery not in the store", "promotion.json", [](json& d) { d["CoachId"] = 999; }, "999"},
      {"not JSON", "horns.json", nullptr, "horns.json"},
  };
  for (const auto& c : cases) {
    const fs::path file = descriptions_ / c.file;
    // Kept as raw text, not as parsed JSON, so the file can be put back byte for byte and each
    // case starts with a single fault.
    const std::string original = *engine::ReadTextFile(file);
    if (c.spoil) {
      json d = json::parse(original);
      c.spoil(d);
      WriteJson(file, d);
    } else {
      std::ofstream(file, std::ios::binary) << "{ not json";
    }
    // Otherwise the message of the previous case could satisfy the search below.
    error.clear();
    EXPECT_FALSE(Generate(&error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(*engine::ReadTextFile(out_ / "KVR" / "LocomotiveApi.php"), before) << c.name;
    std::ofstream(file, std::ios::binary) << original;
  }
  // Nothing half-made is left beside the content.
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_TRUE(e.path() == descriptions_ || e.path() == out_) << e.path();
}

TEST(ContentGenNames, SlugsAndBaseAddresses) {
  // Letters become lower case, each run of other characters becomes one dash, and dashes at the
  // ends go. In the third name the leading Ü vanishes and the two bytes of ï make a single dash,
  // giving "n-code".
  EXPECT_EQ(contentgen::Slug("Wap7 Rajdhani Red"), "wap7-rajdhani-red");
  EXPECT_EQ(contentgen::Slug("  LHB -- Tejas_Gold! "), "lhb-tejas-gold");
  EXPECT_EQ(contentgen::Slug("Ünïcode"), "n-code");

  // Accepted addresses lose all their trailing slashes, and the placeholder passes unchanged.
  // Refused are another scheme, a missing host, a space, a quote and a query.
  struct Case {
    const char* given;
    const char* made;  // nullptr: refused
  } cases[] = {
      {"https://cdn.example", "https://cdn.example"},
      {"https://cdn.example/store//", "https://cdn.example/store"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"@BASE_URL@", "@BASE_URL@"},
      {"ftp://cdn.example", nullptr},
      {"https://", nullptr},
      {"https:///path", nullptr},
      {"https://cdn.example/a b", nullptr},
      {"https://cdn.example/\"x", nullptr},
      {"https://cdn.example/?q=1", nullptr},
  };
  for (const auto& c : cases) {
    // NormaliseBaseUrl rewrites its argument, so it gets a copy. After a refusal only the error is
    // checked, not what the copy then holds.
    std::string url = c.given, error;
    const bool ok = contentgen::NormaliseBaseUrl(url, &error);
    EXPECT_EQ(ok, c.made != nullptr) << c.given;
    if (ok)
      EXPECT_EQ(url, c.made) << c.given;
    else
      EXPECT_FALSE(error.empty()) << c.given;
  }
}

}  // namespace

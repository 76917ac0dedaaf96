// The sample store the build made, as the game meets it: through the local content server on
// the same folders the game serves (assets/server and the generated content).
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/io/AssetBundle.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"

using engine::ContentServer;
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The tests start a content server on the generated store and fetch everything over HTTP, as a
// client would. A catalogue's records lead to thumbnails and bundles, which are decoded with the
// engine's own classes and searched for assets by name. The table of endpoints drives the two
// tests that go through every catalogue; the others compare what is served with the descriptions,
// the route layouts and the index on disk. All requests go through Fetch, which needs the base
// address that SetUp reads once the server is running.
struct Endpoint {
  const char* path;
  int storeType;
  std::size_t atLeast;
};
// Announcements have store type 0, not 5, so they fall to the default branch of the switch on
// storeType further down.
const Endpoint kCatalogues[] = {{"/KVR/LocomotiveApi.php", 1, 3},
                                {"/KVR/CoachApi.php", 2, 3},
                                {"/KVR/Horn-Api.php", 3, 3},
                                {"/KVR/TrackSound.php", 4, 2},
                                {"/KVR/Announcement-Api.php", 0, 2}};
// The store train index of a livery -> the model name its textures are named after.
const char* const kLocoModels[] = {"Wap7", "Wam4", "Wdm", "Wdg", "Wap5"};
// TrainIndex is the position in these arrays, so their order matters. A coach record with index 2
// is an OILTANKER, and its textures start with "OILTANKER_".
const char* const kCoachModels[] = {"ICF", "LHB", "OILTANKER", "DOUBLE_DECKER", "LHB_SLP"};

// Throws when the file cannot be read, so the test fails with the path in its message.
json ReadJson(const fs::path& p) {
  auto text = engine::ReadTextFile(p);
  if (!text) throw std::runtime_error("cannot read " + p.string());
  return json::parse(*text);
}

// Keeps the order of the layout file, which the announcement test turns into clip numbers.
std::vector<std::string> Stations(const std::string& route) {
  std::vector<std::string> names;
  const json layout = ReadJson(testing_support::SourceAssetsDir() / "routes" / (route + ".json"));
  for (const auto& s : layout["stations"]) names.push_back(s["name"]);
  return names;
}

class StoreContentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without
    // content or a server.
    ASSERT_TRUE(fs::exists(testing_support::StoreContentDir() / "index.json"))
        << "no generated content in " << testing_support::StoreContentDir() << " (build the store_content target)";
    // The POST log goes to the first folder: a scratch one, so the test writes nothing in the checkout.
    server_ = std::make_unique<ContentServer>(std::vector<fs::path>{
        scratch_.path(), testing_support::SourceAssetsDir() / "server", testing_support::StoreContentDir()});
    std::string error;
    // Port 0 lets the system pick a free port, so the base address can only be read after Start.
    ASSERT_TRUE(server_->Start(0, &error)) << error;
    base_ = server_->baseUrl();
  }

  // The body of a GET of an absolute address on this server (or of a path).
  std::string Fetch(const std::string& address) {
    std::string path = address;
    // Cuts the server's own address off, so base_ + "/KVR/x" becomes "/KVR/x". An address on
    // another host stays whole, does not begin with a slash and fails the next check.
    if (address.rfind(base_, 0) == 0) path = address.substr(base_.size());
    EXPECT_EQ(path.front(), '/') << address << " is not on the server " << base_;
    httplib::Client c("127.0.0.1", server_->port());
    auto r = c.Get(path.c_str());
    EXPECT_TRUE(r && r->status == 200) << address;
    // A request that gets no answer gives an empty body after the failure is recorded; a caller
    // that parses it as JSON then throws.
    return r ? r->body : std::string();
  }
  json Catalogue(const char* path) { return json::parse(Fetch(path)); }

  // The size is held against the cap a default client setting allows, and the bytes are then
  // parsed. Failures here are not fatal and the result may be null, so callers check it before
  // use.
  std::shared_ptr<engine::AssetBundle> Bundle(const json& record) {
    std::string body = Fetch(record["bundleUrl"]);
    EXPECT_LE(body.size(), engine::ServerSettings::kDefaultMaxBundleBytes) << record["title"];
    std::string error;
    auto bundle = engine::AssetBundle::Parse(engine::Bytes(body.begin(), body.end()),
                                             engine::AssetBundle::DefaultLimits(), &error);
    EXPECT_TRUE(bundle) << record["title"] << ": " << error;
    return bundle;
  }
  // A missing asset comes back as JSON null, which callers tell apart with is_null, is_object or
  // the size.
  static json TextAsset(const engine::AssetBundle& b, const std::string& name) {
    auto t = b.LoadAsset<engine::TextAsset>(name);
    if (!t) return nullptr;
    return json::parse(t->text);
  }

  // Declared before server_ so that it is destroyed after it: the server is gone before its first
  // folder is.
  testing_support::TempDir scratch_;
  std::unique_ptr<ContentServer> server_;
  std::string base_;
};

TEST_F(StoreContentTest, CataloguesAreWellFormedStoreRecordsWithAMixOfAdGates) {
  // The JSON type keeps members in document order, so comparing the lists checks names, order and
  // the absence of extra members in one go.
  const std::vector<std::string> members = {"id",         "title",          "description", "thumbnailUrl", "bundleUrl",
                                            "bundleSize", "publisherName",  "adType",      "Status",       "TrainIndex",
                                            "storeType",  "LocomotiveType", "CoachType"};
  // These sets live outside the loop over the catalogues, so a title or id may not repeat even
  // between a horn and a coach.
  std::set<std::string> titles;
  std::set<int> ids, adTypes;
  for (const auto& e : kCatalogues) {
    json list = Catalogue(e.path);
    ASSERT_TRUE(list.is_array()) << e.path;
    EXPECT_GE(list.size(), e.atLeast) << e.path;
    for (const auto& r : list) {
      std::vector<std::string> got;
      for (auto it = r.begin(); it != r.end(); ++it) got.push_back(it.key());
      EXPECT_EQ(got, members) << e.path;
      EXPECT_EQ(r["storeType"], e.storeType) << r["title"];
      const std::string title = r["title"];
      // Every kind shares one bundle folder on the device, named by title.
      EXPECT_TRUE(engine::IsPlainFileName(title)) << title;
      EXPECT_TRUE(titles.insert(title).second) << title << " twice";
      EXPECT_TRUE(ids.insert(r["id"].get<int>()).second) << r["id"] << " twice";
      adTypes.insert(r["adType"].get<int>());
      // rfind with position 0 tests for a prefix. The added slash matters: without it, a base
      // ending in :8080 would also match an address on port 80801.
      for (const char* url : {"thumbnailUrl", "bundleUrl"})
        EXPECT_EQ(r[url].get<std::string>().rfind(base_ + "/", 0), 0u) << title << " " << url;
    }
  }
  // Equality works both ways: each of the three gates is used somewhere in the store, and no other
  // value is.
  EXPECT_EQ(adTypes, (std::set<int>{0, 1, 2}));
}

TEST_F(StoreContentTest, ThumbnailsDecodeAndBundlesOpenWithWhatTheGameLooksUp) {
  for (const auto& e : kCatalogues)
    for (const auto& r : Catalogue(e.path)) {
      const std::string title = r["title"];
      std::string png = Fetch(r["thumbnailUrl"]);
      engine::Texture2D thumb;
      EXPECT_TRUE(thumb.LoadImage(engine::Bytes(png.begin(), png.end()))) << title;
      auto bundle = Bundle(r);
      // Bundle has already recorded the failure, so the remaining records still get checked.
      if (!bundle) continue;
      const int index = r["TrainIndex"];
      switch (e.storeType) {
        case 1:
        case 2: {
          const bool loco = e.storeType == 1;
          // Fatal, because the index is used on a five-element array in the next statement.
          ASSERT_TRUE(index >= 0 && index < 5) << title;
          const std::string model = loco ? kLocoModels[index] : kCoachModels[index];
          // Every livery has body, normal and height textures plus one that depends on the
          // vehicle: a roof for locomotives, an underframe for the oil tanker, an interior for the
          // other coaches.
          const std::string second = loco ? "_Roof" : model == "OILTANKER" ? "_Underframe" : "_Interior";
          for (const std::string& name :
               {model + "_Body", model + "_Body_Normal", model + "_Body_Height", model + second}) {
            auto t = bundle->LoadAsset<engine::Texture2D>(name);
            EXPECT_TRUE(t && t->width() > 0) << title << " lacks " << name;
          }
          // The config is optional: without it TextAsset gives null and the block is skipped. Only
          // coach bundles may carry one.
          if (json config = TextAsset(*bundle, "CoachConfig"); !config.is_null()) {
            EXPECT_FALSE(loco) << title;
            EXPECT_TRUE(config["hasGeneratorCar"].is_boolean());
            EXPECT_TRUE(config["generatorCarIndex"].get<int>() >= 0 && config["generatorCarIndex"].get<int>() < 5);
            EXPECT_GT(config["coachLimit"].get<int>(), 0);
          }
          break;
        }
        case 3: {
          json config = TextAsset(*bundle, "LocoHorn");
          ASSERT_TRUE(config.is_object()) << title;
          int horns = 0;
          for (const char* horn : {"hornA", "hornB"}) {
            const json& h = config[horn];
            // "NA" as the start clip marks a horn the pack does not have. One of the two may be
            // absent, but the count below requires at least one.
            if (h["start"] == "NA") continue;
            ++horns;
            for (const char* part : {"start", "loop", "end"})
              EXPECT_TRUE(bundle->LoadAsset<engine::AudioClip>(h[part])) << title << " " << horn << "." << part;
          }
          EXPECT_GT(horns, 0) << title;
          EXPECT_TRUE(r["LocomotiveType"].get<int>() >= 0 && r["LocomotiveType"].get<int>() <= 5) << title;
          break;
        }
        case 4: {
          json config = TextAsset(*bundle, "TrackSound");
          // A missing TrackSound asset is caught here too, since JSON null has size 0.
          ASSERT_EQ(config.size(), 15u) << title;
          for (auto it = config.begin(); it != config.end(); ++it)
            EXPECT_TRUE(bundle->LoadAsset<engine::AudioClip>(it.value())) << title << " " << it.key();
          EXPECT_GE(r["CoachType"].get<int>(), 1) << title;
          break;
        }
        default:
          break;
      }
    }
}

TEST_F(StoreContentTest, EachRouteHasAnAnnouncementPackSpeakingItsStationsInOrder) {
  // Catalogue records have no route member, so the route of a pack is looked up by title in the
  // descriptions the store is made from.
  json descriptions = ReadJson(testing_support::SourceAssetsDir() / "store" / "announcements.json");
  std::map<std::string, std::string> routeOfTitle;
  for (const auto& p : descriptions["packs"]) routeOfTitle[p["title"]] = p["route"];
  std::set<std::string> routes;
  for (const auto& r : Catalogue("/KVR/Announcement-Api.php")) {
    // Checked first because operator[] on the map would quietly add an empty route for an unknown
    // title.
    ASSERT_TRUE(routeOfTitle.count(r["title"])) << r["title"];
    const std::string route = routeOfTitle[r["title"]];
    routes.insert(route);
    auto bundle = Bundle(r);
    ASSERT_TRUE(bundle);
    std::vector<std::string> names;
    for (const auto& clip : bundle->LoadAllAssets<engine::AudioClip>()) {
      EXPECT_GT(clip->length(), 1.0f) << clip->name;
      names.push_back(clip->name);
    }
    std::vector<std::string> expected;
    auto stations = Stations(route);
    // Clip names are a two-digit number from 1, a space and the station: i = 8 gives "09 ..." and
    // i = 9 gives "10 ...". The zero keeps text order equal to number order up to 99 stations.
    for (std::size_t i = 0; i < stations.size(); ++i)
      expected.push_back((i < 9 ? "0" : "") + std::to_string(i + 1) + " " + stations[i]);
    EXPECT_EQ(names, expected) << route;
    // Name order is play order, whatever map the player keeps them in.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << route;
  }
  // Catches a route left without a pack, which the loop over the packs cannot notice.
  EXPECT_EQ(routes, (std::set<std::string>{"Ayodhya", "Mumbai"}));
}

TEST_F(StoreContentTest, ThePromotionNamesLiveriesTheServerAnswersForItsQuery) {
  json promotion = Catalogue("/KVR/PromotionalBanner.php");
  std::string jpg = Fetch(promotion["PromotionalBanner"]);
  engine::Texture2D banner;
  EXPECT_TRUE(banner.LoadImage(engine::Bytes(jpg.begin(), jpg.end())));
  EXPECT_TRUE(fs::exists(testing_support::SourceAssetsDir() / "routes" /
                         (promotion["RouteName"].get<std::string>() + ".json")));
  EXPECT_TRUE(promotion["weather"].get<int>() >= 0 && promotion["weather"].get<int>() <= 5);

  // Locomotive id first, then coach id, joined by a dash: this is part of the static answer's file
  // name used at the end.
  const std::string ids =
      std::to_string(promotion["LocomotiveId"].get<int>()) + "-" + std::to_string(promotion["CoachId"].get<int>());
  json answer = json::parse(
      Fetch("/KVR/FetchSpecificDlc.php?type=both&loco_id=" + std::to_string(promotion["LocomotiveId"].get<int>()) +
            "&coach_id=" + std::to_string(promotion["CoachId"].get<int>())));
  // Runs the same checks for both halves of the answer, pairing each member with the catalogue its
  // id must be found in.
  for (auto [member, path, id] :
       {std::tuple{"locomotive", "/KVR/LocomotiveApi.php", promotion["LocomotiveId"].get<int>()},
        std::tuple{"coach", "/KVR/CoachApi.php", promotion["CoachId"].get<int>()}}) {
    const json& got = answer[member];
    // Stays null when no record has the promoted id, which the check after the loop reports.
    json record;
    for (const auto& r : Catalogue(path))
      if (r["id"] == id) record = r;
    ASSERT_TRUE(record.is_object()) << member << " " << id;
    EXPECT_EQ(got["title"], record["title"]);
    EXPECT_EQ(got["bundleUrl"], record["bundleUrl"]);
    // The query's answer carries the index as a string while the catalogue has a number, so 2
    // there must be "2" here.
    EXPECT_EQ(got["TrainIndex"], std::to_string(record["TrainIndex"].get<int>()));
    EXPECT_FALSE(Fetch(got["thumbnailUrl"]).empty());
  }
  // The static answer a stock web server gives for the same query says the same.
  EXPECT_EQ(json::parse(Fetch("/KVR/FetchSpecificDlc/both-" + ids + ".json")), answer);
}

TEST_F(StoreContentTest, EveryPathTheContentListsIsServedWithinTheCaps) {
  json index = ReadJson(testing_support::StoreContentDir() / "index.json");
  // Guards the loop below, which would pass on an empty index without fetching anything.
  ASSERT_GT(index.size(), 20u);
  for (const auto& path : index) {
    std::string body = Fetch(path);
    // Bundles and all other files have separate size caps, and the folder name in the path decides
    // which one applies.
    const bool document = path.get<std::string>().find("/Bundles/") == std::string::npos;
    EXPECT_LE(body.size(), document ? engine::ServerSettings::kDefaultMaxDocumentBytes
                                    : engine::ServerSettings::kDefaultMaxBundleBytes)
        << path;
    // This looks at the served body rather than the file on disk, so it holds for what a client
    // receives.
    EXPECT_EQ(body.find(ContentServer::kBaseUrlPlaceholder), std::string::npos) << path;
  }
  // The base packs the train preparation falls back on.
  for (const char* base : {"/KVR/Store/Bundles/base-horn", "/KVR/Store/Bundles/base-track-sound"})
    EXPECT_NE(std::find(index.begin(), index.end(), base), index.end()) << base;
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PromotionFixture.h"
#include "game/core/files/StoreAPI.h"
#include "game/driving/train/TrainSelector.h"
#include "game/services/promotion/PromotionalManager.h"
#include "game/services/store/GameStoreManager.h"
#include "game/services/store/SavedContentModels.h"

using namespace promotion_test;

namespace {

// --- The cached promotion ---

enum class CachedRecord { None, Same, OtherId, OtherBanner, InvalidJson, Empty };
enum class CachedPicture { None, Present, Corrupt };

struct CacheCase {
  const char* name;
  CachedRecord record;
  CachedPicture picture;
  bool fromCache;  // the banner shown is the cached picture, not a download
};

class PromotionCache : public PromotionTest, public testing::WithParamInterface<CacheCase> {};

constexpr int kCachedWidth = 7;

}  // namespace

// The banner comes from the cache only for the same promotion (id and banner address) with a
// readable picture; otherwise the old files go and the banner is downloaded and cached anew.
// Either way the banner waits for the player's tap: nothing is fetched or downloaded unasked.
TEST_P(PromotionCache, ShowsTheCachedOrAFreshBanner) {
  const CacheCase& c = GetParam();
  Promotion p;
  Serve(p);
  Promotion cached = p;
  cached.name = "Winter Run";  // the name the cached picture is under, when the promotion changed
  if (c.record == CachedRecord::Same) cached.name = p.name;
  if (c.record == CachedRecord::OtherId) cached.id = p.id + 1;
  if (c.record == CachedRecord::OtherBanner) cached.bannerPath = "/KVR/Promotion/winter.jpg";
  // The record the game cached holds the server's address of its day.
  ASSERT_TRUE(server_.Start());
  std::string record = RecordJson(cached);
  const std::string base = "@BASE_URL@";
  record.replace(record.find(base), base.size(), server_.baseUrl());
  const fs::path oldPicture = PromotionFile(cached.name + ".jpg");
  switch (c.record) {
    case CachedRecord::None: break;
    case CachedRecord::InvalidJson: WriteFile(PromotionFile("18PDVE35179345.dat"), "{\"id\": 7,"); break;
    case CachedRecord::Empty: WriteFile(PromotionFile("18PDVE35179345.dat"), ""); break;
    default: WriteFile(PromotionFile("18PDVE35179345.dat"), record);
  }
  if (c.picture == CachedPicture::Present) WriteFile(oldPicture, Jpg(kCachedWidth));
  if (c.picture == CachedPicture::Corrupt) WriteFile(oldPicture, "not a picture");

  ASSERT_TRUE(Boot());
  ASSERT_TRUE(Wait([] { return Shown(kBannerPanel); }, 20)) << log_->Dump();
  ASSERT_TRUE(PromotionalManager::fetchedBanner);
  EXPECT_EQ(PromotionalManager::fetchedBanner->width(), c.fromCache ? kCachedWidth : kServerBannerWidth);
  const fs::path picture = PromotionFile(p.name + ".jpg");
  ASSERT_TRUE(fs::is_regular_file(picture));
  if (!c.fromCache && oldPicture != picture) {
    EXPECT_FALSE(fs::exists(oldPicture)) << "the old picture stays behind";
  }
  // The record on disk is the server's now.
  const auto saved = nlohmann::json::parse(ReadFile(PromotionFile("18PDVE35179345.dat")), nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.value("PromotionName", ""), p.name);
  EXPECT_EQ(saved.value("PromotionalBanner", ""), server_.baseUrl() + p.bannerPath);
  EXPECT_EQ(saved.value("id", 0), p.id);

  RunFor(3);
  EXPECT_FALSE(Shown(kDownloadingPanel)) << "a download started without a tap";
  EXPECT_FALSE(fs::exists(Bundle(kLocomotiveTitle)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionCache,
    testing::Values(CacheCase{"Missing", CachedRecord::None, CachedPicture::None, false},
                    CacheCase{"Valid", CachedRecord::Same, CachedPicture::Present, true},
                    CacheCase{"StaleId", CachedRecord::OtherId, CachedPicture::Present, false},
                    CacheCase{"StaleBanner", CachedRecord::OtherBanner, CachedPicture::Present, false},
                    CacheCase{"InvalidRecord", CachedRecord::InvalidJson, CachedPicture::Present, false},
                    CacheCase{"EmptyRecord", CachedRecord::Empty, CachedPicture::Present, false},
                    CacheCase{"ValidButPictureGone", CachedRecord::Same, CachedPicture::None, false},
                    CacheCase{"ValidButPictureCorrupt", CachedRecord::Same, CachedPicture::Corrupt, false}),
    [](const testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

// --- The ad gate ---

namespace {

struct AdCase {
  const char* name;
  int adType;
  const char* adLog;  // the overlay's line for the ad asked for, or null
};

class PromotionAdGate : public PromotionTest, public testing::WithParamInterface<AdCase> {};

}  // namespace

// The promotion's ad type decides which ad plays before the download (none for None); after it
// both liveries are downloaded and the drive starts on the promoted route.
TEST_P(PromotionAdGate, TheAdOfThePromotionComesBeforeTheDrive) {
  Promotion p;
  p.adType = GetParam().adType;
  Serve(p);
  ASSERT_TRUE(Boot());
  log_->Clear();
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "Mumbai"; }, 60)) << log_->Dump();
  for (const char* ad : {"=== ShowRewardedAd Called", "=== ShowInterstitialAd Called"})
    EXPECT_EQ(log_->Contains(ad), GetParam().adLog && std::string(GetParam().adLog) == ad) << ad;
  EXPECT_TRUE(fs::is_regular_file(Bundle(kLocomotiveTitle)));
  EXPECT_TRUE(fs::is_regular_file(Bundle(kCoachTitle)));
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wam4);
  ASSERT_TRUE(TrainSelector::LocomotiveTexture());
  EXPECT_TRUE(TrainSelector::LocomotiveTexture()->count("Wam4_Body"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PromotionAdGate,
                         testing::Values(AdCase{"None", 0, nullptr},
                                         AdCase{"Interstitial", 2, "=== ShowInterstitialAd Called"}),
                         [](const testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

// A rewarded ad that does not load brings the banner back with the toast, downloads nothing,
// and the next tap fetches the liveries and asks for the ad again.
TEST_F(PromotionTest, FailedRewardedAdBringsTheBannerBack) {
  UseAdProfile(R"({"defaults": {"fill": false}})");
  Promotion p;
  p.adType = 1;
  Serve(p);
  ASSERT_TRUE(Boot());
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return ToastPosted(PromotionalManager::kAdFailedToast); }, 30)) << log_->Dump();
  ASSERT_TRUE(Wait([] { return Shown(kBannerPanel) && !Shown(kDownloadingPanel); }, 5));
  EXPECT_FALSE(fs::exists(Bundle(kLocomotiveTitle)));
  EXPECT_EQ(Posts().find("Promotional_Banner_Logger"), std::string::npos);
  const int asked = log_->Count("=== ShowRewardedAd Called");
  ASSERT_TRUE(Wait([] { return engine::EventSystem::Press(kBannerButton); }, 10));
  EXPECT_TRUE(Wait([&] { return log_->Count("=== ShowRewardedAd Called") == asked + 1; }, 20));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "UI");
}

// A promoted livery the player owns already (its files and its record) is not downloaded or
// recorded again; the other one is, and both end up owned once, on disk and in memory.
TEST_F(PromotionTest, PromotedLiveryAlreadyOwnedIsKeptOnce) {
  Promotion p;
  Serve(p);
  WriteFile(Bundle(kLocomotiveTitle), LocomotiveBundle());
  WriteFile(Thumbnail(kLocomotiveTitle), Png(9));
  WriteFile(dataDir() / "L250826DMODL.dat",
            std::string("[{\"liveryName\": \"") + kLocomotiveTitle + "\", \"trainIndex\": 1, \"icon\": null}]");
  ASSERT_TRUE(Boot());
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "Mumbai"; }, 60)) << log_->Dump();
  EXPECT_EQ(ReadFile(Thumbnail(kLocomotiveTitle)), Png(9)) << "the owned livery was downloaded again";
  ASSERT_TRUE(fs::is_regular_file(Bundle(kCoachTitle)));
  const auto locomotives = StoreAPI::LoadData<LiveryModel>(GameStoreManager::kLocomotiveLiveryList);
  const auto coaches = StoreAPI::LoadData<LiveryModel>(GameStoreManager::kCoachLiveryList);
  ASSERT_EQ(locomotives.size(), 1u);
  ASSERT_EQ(coaches.size(), 1u);
  EXPECT_EQ(coaches[0].liveryName, kCoachTitle);
  EXPECT_EQ(coaches[0].trainIndex, 1);
  ASSERT_TRUE(GameStoreManager::Instance);
  EXPECT_EQ(GameStoreManager::Instance->locomotiveModel.size(), 1u);
  EXPECT_EQ(GameStoreManager::Instance->coachModel.size(), 1u);
}

// The coach bundle fails after the locomotive's was written: the toast names the bundle, the
// screen closes, no drive starts and neither livery is recorded; the written bundle stays and
// no partial file is left. The next run records both once their files are all there.
TEST_F(PromotionTest, BundleFailingMidwayRecordsNothingAndLeavesNoPartialFile) {
  Promotion p;
  Serve(p);
  fs::remove(content_.path() / "promo" / "bundles" / "coach");
  ASSERT_TRUE(Boot());
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return ToastPosted(PromotionalManager::kBundleFailedToast); }, 40)) << log_->Dump();
  RunFor(1);
  EXPECT_FALSE(Shown(kDownloadingPanel));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "UI");
  EXPECT_TRUE(fs::is_regular_file(Bundle(kLocomotiveTitle)));
  EXPECT_FALSE(fs::exists(Bundle(kCoachTitle)));
  for (const auto& entry : fs::directory_iterator(Bundle(kLocomotiveTitle).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("trainsim-tmp"), std::string::npos) << entry.path();
  EXPECT_TRUE(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kLocomotiveLiveryList).empty());
  EXPECT_TRUE(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kCoachLiveryList).empty());

  // A new run with the bundle back: only the coach is fetched, and both are recorded.
  WriteFile(content_.path() / "promo" / "bundles" / "coach", CoachBundle());
  RestartEngine();
  ASSERT_TRUE(Boot());
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "Mumbai"; }, 60)) << log_->Dump();
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kLocomotiveLiveryList).size(), 1u);
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kCoachLiveryList).size(), 1u);
}

// --- Server input that must not steer the game ---

namespace {

struct RefusalCase {
  const char* name;
  std::function<void(Promotion&)> change;
};

class PromotionRefusal : public PromotionTest, public testing::WithParamInterface<RefusalCase> {};

}  // namespace

// A route that is not one of the game's, a train index that is not a number or names no train,
// or a title that is not a plain file name refuses the promotion with a toast: no ad, no
// download, no file, no change to the hand-off record, and the menu stays.
TEST_P(PromotionRefusal, RefusesBeforeAnyAdOrDownload) {
  Promotion p;
  p.adType = 2;
  GetParam().change(p);
  Serve(p);
  ASSERT_TRUE(Boot());
  const LocomotiveType before = TrainSelector::locomotiveType;
  const int coaches = TrainSelector::coachLimit;
  log_->Clear();
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return ToastPosted(PromotionalManager::kUnavailableToast); }, 20)) << log_->Dump();
  RunFor(2);
  EXPECT_FALSE(Shown(kDownloadingPanel));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "UI");
  EXPECT_FALSE(log_->Contains("=== ShowInterstitialAd Called"));
  EXPECT_FALSE(fs::exists(dataDir() / "KestovarStore" / "KestovarBundle" / kLocomotiveTitle));
  EXPECT_FALSE(fs::exists(dataDir() / "evil"));
  EXPECT_FALSE(fs::exists(dataDir() / "KestovarStore" / "evil"));
  EXPECT_EQ(TrainSelector::locomotiveType, before);
  EXPECT_EQ(TrainSelector::coachLimit, coaches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionRefusal,
    testing::Values(RefusalCase{"UnknownRoute", [](Promotion& p) { p.route = "Atlantis"; }},
                    RefusalCase{"RouteAsPath", [](Promotion& p) { p.route = "../Mumbai"; }},
                    RefusalCase{"TrainIndexNotANumber", [](Promotion& p) { p.locomotiveIndex = "\"abc\""; }},
                    RefusalCase{"TrainIndexOutOfRange", [](Promotion& p) { p.coachIndex = "\"9\""; }},
                    RefusalCase{"TrainIndexNegative", [](Promotion& p) { p.locomotiveIndex = "-1"; }},
                    RefusalCase{"TitleWithFolders", [](Promotion& p) { p.coachTitle = "../../evil"; }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The promotion's name becomes the banner's file name: a name that is not a plain file name is
// refused (no banner, no file), and one read back from an old cached record never leads a
// delete outside the promotion folder.
TEST_F(PromotionTest, NameThatIsNotAPlainFileNameNeverBecomesAPath) {
  for (const char* name : {"../escape", "sub/escape", ""}) {
    SCOPED_TRACE(name);
    Promotion p;
    p.name = name;
    Serve(p);
    ASSERT_TRUE(Boot());
    RunFor(6);
    EXPECT_FALSE(Shown(kBannerPanel));
    EXPECT_FALSE(fs::exists(dataDir() / "escape.jpg"));
    EXPECT_FALSE(fs::exists(PromotionFile("sub")));
    EXPECT_FALSE(fs::exists(PromotionFile(".jpg")));
    RestartEngine();
  }

  Promotion p;
  Serve(p);
  WriteFile(dataDir() / "victim.jpg", Jpg(3));
  ASSERT_TRUE(server_.Start() || server_.running());
  Promotion old = p;
  old.id = p.id + 1;
  old.name = "../victim";
  WriteFile(PromotionFile("18PDVE35179345.dat"), RecordJson(old));
  ASSERT_TRUE(Boot());
  ASSERT_TRUE(Wait([] { return Shown(kBannerPanel); }, 20));
  EXPECT_TRUE(fs::exists(dataDir() / "victim.jpg")) << "a stale record's name led a delete outside its folder";
}

// A coach bundle that does not read drives with the standard look, says so, and carries nothing
// of an earlier selection: no coach textures and no end-of-train vehicle.
TEST_F(PromotionTest, UnreadableLiveryDrivesWithTheStandardLookAndSaysSo) {
  Promotion p;
  Serve(p);
  WriteFile(content_.path() / "promo" / "bundles" / "coach", "not a bundle");
  ASSERT_TRUE(Boot());
  auto earlier = std::make_shared<TextureMap>();
  (*earlier)["LHB_Body"] = std::make_shared<engine::Texture2D>(2, 2);
  TrainSelector::SetCoachTexture(earlier);
  TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::CABOOSE;
  ASSERT_TRUE(TapBanner());
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "Mumbai"; }, 60)) << log_->Dump();
  EXPECT_TRUE(ToastPosted(PromotionalManager::kLiveryFallbackToast));
  ASSERT_TRUE(TrainSelector::CoachTexture());
  EXPECT_TRUE(TrainSelector::CoachTexture()->empty());
  EXPECT_EQ(TrainSelector::eogType, kestovarstudio::Trains::Coach::EOGType::NONE);
  EXPECT_EQ(TrainSelector::coachType, kestovarstudio::Trains::Coach::CoachType::LHB);
  ASSERT_TRUE(TrainSelector::LocomotiveTexture());
  EXPECT_TRUE(TrainSelector::LocomotiveTexture()->count("Wam4_Body"));
}

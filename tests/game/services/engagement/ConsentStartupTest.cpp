/*
 * Runs the services that act when the game starts: the consent form, the first-run coins and menu
 * camera, Firebase with its notification permission, and the notification panel. Each fixture
 * creates the components it needs and advances the engine by steps, because their start code and
 * the SDK answers come in later frames. Settings and component fields therefore have to be in
 * place before the first step that reads them. Firebase work also runs on worker threads, which
 * the tests wait for before they read the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiBuild.h"
#include "game/core/economy/CoinSystem.h"
#include "game/services/engagement/FirebaseInit.h"
#include "game/services/engagement/GdprCompliance.h"
#include "game/services/engagement/Notification.h"
#include "game/services/engagement/UmpManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/consent/Consent.h"

using kestovar::CurrencyManager::CoinSystem;
using testing_support::EngineTest;

namespace {

bool FormOnScreen() { return engine::GameObject::Find(consent::ConsentForm::kScreenName) != nullptr; }

class UmpManagerTest : public EngineTest {
 protected:
  UmpManager* StartManager() {
    auto* m = engine::GameObject::Create("UmpManager")->AddComponent<UmpManager>();
    // Six steps leave room for the chain that starts here: the consent update is answered, the
    // form is loaded, and it is shown if consent is required.
    Step(6);
    return m;
  }
};

}  // namespace

TEST_F(UmpManagerTest, ShowsTheFormOnlyWhileConsentIsRequired) {
  struct Case {
    const char* name;
    consent::ConsentSettings settings;
    // Two separate outcomes: the manager can hold a loaded form without showing it, as in the row
    // where consent is not required.
    bool formKept, shown;
    const char* errorLog;
  };
  // Settings not named in a row keep the defaults of ConsentSettings.
  const Case cases[] = {
      {"required", {.consentRequired = true}, true, true, nullptr},
      {"not required", {.consentRequired = false}, true, false, nullptr},
      {"no form available", {.consentRequired = true, .formAvailable = false}, false, false, nullptr},
      {"update error", {.consentRequired = true, .updateError = "offline"}, false, false, "offline"},
      {"load error", {.consentRequired = true, .loadError = "broken form"}, false, false, "broken form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    // Has to come after the restart and before the manager starts, since its start sends the
    // update request.
    consent::SetSettings(c.settings);
    UmpManager* m = StartManager();
    EXPECT_EQ(m->consentForm() != nullptr, c.formKept);
    EXPECT_EQ(FormOnScreen(), c.shown);
    EXPECT_EQ(consent::ConsentForm::ShowCount(), c.shown ? 1 : 0);
    if (c.errorLog) {
      EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, c.errorLog)) << log_->Dump();
    }
    // A failed update or a missing form ends the chain before the load. The load-error row is left
    // out because there a load is attempted.
    if (!c.settings.formAvailable || !c.settings.updateError.empty()) {
      EXPECT_EQ(consent::ConsentForm::LoadCount(), 0);
    }
  }
}

TEST_F(UmpManagerTest, DebugSceneDataAsksAsATestDeviceInTheEea) {
  auto* m = engine::GameObject::Create("UmpManager")->AddComponent<UmpManager>();
  // Start runs in the first step, not in AddComponent, so fields set here are seen by the request,
  // like values stored in a scene.
  m->isdebug = true;
  m->TEST_DEVICE_HASHED_ID = "ABC123";
  Step(6);
  auto request = consent::ConsentInformation::LastRequest();
  // Both parts are optional, so this stops the test before the checks below read through an empty
  // one.
  ASSERT_TRUE(request && request->consentDebugSettings);
  EXPECT_FALSE(request->tagForUnderAgeOfConsent);
  EXPECT_EQ(request->consentDebugSettings->debugGeography, consent::DebugGeography::EEA);
  EXPECT_EQ(request->consentDebugSettings->testDeviceHashedIds, std::vector<std::string>{"ABC123"});
  EXPECT_TRUE(FormOnScreen());  // the EEA debug geography makes consent required
}

// A dismiss loads a fresh form, shown again while the status still says required; once the
// choice is made the fresh form is kept but not shown.
TEST_F(UmpManagerTest, DismissLoadsAFreshFormShownAgainOnlyWhileStillRequired) {
  // The status stays Required after the dismiss, so the manager has reason to show the next form
  // too.
  consent::SetSettings({.consentRequired = true, .statusAfterDismiss = consent::ConsentStatus::Required});
  UmpManager* m = StartManager();
  ASSERT_TRUE(FormOnScreen());
  auto first = m->consentForm();

  ASSERT_TRUE(engine::EventSystem::Press(consent::ConsentForm::kDeclinePath));
  Step(6);
  EXPECT_TRUE(FormOnScreen());
  EXPECT_EQ(consent::ConsentForm::ShowCount(), 2);
  EXPECT_NE(m->consentForm(), first);

  // Changed while the second form is still up, so the coming dismiss ends with the status
  // Obtained.
  consent::SetSettings({.consentRequired = true, .statusAfterDismiss = consent::ConsentStatus::Obtained});
  auto second = m->consentForm();
  ASSERT_TRUE(engine::EventSystem::Press(consent::ConsentForm::kAcceptPath));
  Step(6);
  EXPECT_FALSE(FormOnScreen());
  EXPECT_EQ(consent::ConsentForm::ShowCount(), 2);
  // One load at the start, one after the decline and one after the accept make 3. The last form
  // was not shown, so the show count stays at 2.
  EXPECT_EQ(consent::ConsentForm::LoadCount(), 3);
  ASSERT_TRUE(m->consentForm());
  EXPECT_NE(m->consentForm(), second);

  // ShowForm puts the kept form up again (a scene button may call it).
  m->ShowForm();
  Step(2);
  EXPECT_TRUE(FormOnScreen());
}

TEST_F(UmpManagerTest, AnswersAfterTheManagerIsGoneAreDropped) {
  consent::SetSettings({.consentRequired = true});
  auto* m = engine::GameObject::Create("UmpManager")->AddComponent<UmpManager>();
  Step();  // Start asked for the update
  engine::Destroy(m->gameObject());
  // The update answer arrives during these steps and finds no manager, so the chain must stop
  // before the form load.
  Step(6);
  EXPECT_EQ(consent::ConsentForm::LoadCount(), 0);
  EXPECT_FALSE(FormOnScreen());
}

namespace {

class FirstRunTest : public EngineTest {
 protected:
  void StartMenu() {
    // The wallet is created before GdprCompliance, because the first-run grant needs a wallet to
    // write to.
    engine::GameObject::Create("CoinSystem")->AddComponent<CoinSystem>();
    camera_ = engine::GameObject::Create("MenuCamera");
    auto* g = engine::GameObject::Create("GdprCompliance")->AddComponent<GdprCompliance>();
    // Assigned before the first step, when the component starts to move the camera.
    g->cameraTransform = camera_->transform();
    Step(2);
  }
  // Reads the file itself, not the values PlayerPrefs holds in memory, so it shows what would
  // survive a kill.
  nlohmann::json PrefsOnDisk() {
    std::ifstream in(dataDir() / "prefs.json");
    return nlohmann::json::parse(in);
  }
  engine::GameObject* camera_ = nullptr;
};

}  // namespace

TEST_F(FirstRunTest, FirstStartSetsTheWalletTo2000OnceAndStoresBothAtOnce) {
  // A stored balance tells setting from adding: the first start must end at 2000, not 2500.
  engine::PlayerPrefs::SetInt("coins", 500);
  engine::PlayerPrefs::Save();
  std::vector<std::tuple<int, int, bool>> changes;
  auto sub = CoinSystem::OnCoinValueChange.Subscribe([&](int a, int b, bool up) { changes.emplace_back(a, b, up); });
  StartMenu();
  EXPECT_EQ(CoinSystem::Balance(), 2000);
  EXPECT_TRUE(GdprCompliance::CheckConsent());
  ASSERT_EQ(changes.size(), 1u);
  // One event from 0 to 2000, although 500 was stored: the grant is reported as a single rise.
  EXPECT_EQ(changes[0], std::make_tuple(0, 2000, true));
  // Already on disk, without a clean exit: a kill now keeps the flag and the coins together.
  auto onDisk = PrefsOnDisk().dump();
  EXPECT_NE(onDisk.find("\"Consent\""), std::string::npos) << onDisk;
  EXPECT_NE(onDisk.find("2000"), std::string::npos) << onDisk;

  // The player spends; the next start grants nothing.
  ASSERT_TRUE(CoinSystem::Instance->DecreaseBalance(300));
  // The handler writes to the local vector, so it is removed before the second start can raise
  // more events.
  sub.Reset();
  RestartEngine();
  StartMenu();
  // The stored balance survives the restart: 2000 - 300 = 1700. A repeated grant would bring it
  // back to 2000.
  EXPECT_EQ(CoinSystem::Balance(), 1700);
}

TEST_F(FirstRunTest, WithoutAWalletTheFlagStaysUnsetSoTheCoinsAreNotLost) {
  // The menu is not started, so there is no CoinSystem. Setting the flag now would make the next
  // start skip the grant.
  GdprCompliance::AcceptGdpr();
  EXPECT_FALSE(GdprCompliance::CheckConsent());
  EXPECT_EQ(CoinSystem::Balance(), 0);
}

TEST_F(FirstRunTest, CameraDriftsBackAndForthAlongWorldZ) {
  StartMenu();
  const float z0 = 0;
  // The minimum starts at 100, above the camera's range, so the first position after the peak
  // replaces it.
  float maxZ = z0, minAfterPeak = 100;
  bool peaked = false;
  // 300 steps for 6 s means 0.02 s a step.
  for (int i = 0; i < 300; ++i) {  // 6 s: beyond one full back-and-forth of 3.8 s
    Step();
    float z = camera_->transform()->position().z;
    maxZ = std::max(maxZ, z);
    // The minimum is tracked only after the peak. Otherwise the start position near 0 would pass
    // for a return.
    if (maxZ > 19.5f) peaked = true;
    if (peaked) minAfterPeak = std::min(minAfterPeak, z);
  }
  EXPECT_NEAR(maxZ, 20, 0.5f);
  EXPECT_LT(minAfterPeak, 0.5f);
  // The way back ends at the start position; the small tolerance covers rounding, not an
  // overshoot.
  EXPECT_GE(minAfterPeak, -0.01f);
}

namespace {

class FirebaseInitTest : public EngineTest {
 protected:
  FirebaseInit* Start() {
    auto* f = engine::GameObject::Create("FirebaseInit")->AddComponent<FirebaseInit>();
    Step(2);
    // The dependency check and what follows it finish on workers, so the checks have to wait for
    // them, not just for frames.
    analytics::WaitForWorkers();
    return f;
  }
};

}  // namespace

TEST_F(FirebaseInitTest, AvailableDependenciesSwitchEverythingOnAndAskForThePermission) {
  // Switched off first, so the check below proves that the component turned it on.
  analytics::FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
  Start();
  EXPECT_TRUE(analytics::FirebaseAnalytics::IsAnalyticsCollectionEnabled());
  EXPECT_TRUE(analytics::Crashlytics::ReportUncaughtExceptionsAsFatal());
  EXPECT_EQ(android::Permission::Requests(), std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
  EXPECT_TRUE(log_->Contains("Requesting POST_NOTIFICATIONS permission..."));
  EXPECT_TRUE(log_->Contains("[FirebaseInit] Firebase Analytics and Messaging initialized"));
  EXPECT_FALSE(log_->Contains(analytics::FirebaseMessaging::Token()));  // never logged

  // A message without a notification part is logged as received but has no title line. The count
  // of 1 also shows that a single handler is attached.
  analytics::FirebaseMessaging::Deliver({std::nullopt, "server"});
  analytics::WaitForWorkers();
  EXPECT_EQ(log_->Count("[FirebaseInit] Received a new message"), 1);
  EXPECT_FALSE(log_->Contains("Title: "));
  analytics::FirebaseMessaging::Deliver({analytics::FirebaseNotification{"New route", "Mumbai is here"}, "server"});
  analytics::WaitForWorkers();
  EXPECT_TRUE(log_->Contains("Title: New route"));
  EXPECT_TRUE(log_->Contains("Body: Mumbai is here"));
}

TEST_F(FirebaseInitTest, UnavailableDependenciesLogOnlyTheError) {
  analytics::SetSettings({.dependencyStatus = analytics::DependencyStatus::UnavailableUpdaterequired});
  Start();
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "UnavailableUpdaterequired"));
  EXPECT_FALSE(analytics::Crashlytics::ReportUncaughtExceptionsAsFatal());
  EXPECT_TRUE(android::Permission::Requests().empty());
  // After a failed dependency check a delivered message must leave no trace in the log.
  analytics::FirebaseMessaging::Deliver({std::nullopt, "server"});
  analytics::WaitForWorkers();
  EXPECT_FALSE(log_->Contains("Received a new message"));
}

TEST_F(FirebaseInitTest, GrantedPermissionIsNotRequestedAgain) {
  analytics::SetSettings({.notificationPermissionGranted = true});
  Start();
  EXPECT_TRUE(log_->Contains("POST_NOTIFICATIONS permission already granted."));
  EXPECT_TRUE(android::Permission::Requests().empty());
}

TEST_F(FirebaseInitTest, ASecondCopyDestroysItselfBeforeItStarts) {
  FirebaseInit* first = Start();
  // Cleared between the two starts, so the log holds only what the second copy does. An
  // initialisation line here would mean that it ran before it was destroyed.
  log_->Clear();
  Start();
  EXPECT_EQ(FirebaseInit::Instance.get(), first);
  EXPECT_FALSE(log_->Contains("Firebase Analytics and Messaging initialized"));
}

namespace {

using kestovarstudio::Push_Notification::Ui::Notification;
using kestovarstudio::Push_Notification::Ui::NotificationUi;

// A small stand-in for the shipped template: the panel and its two buttons.
engine::GameObject* BuildPanel() {
  namespace ui = engine::ui;
  engine::GameObject* root = ui::MakeCanvas("NotificationUi", {.sortingOrder = 300});
  auto* p = root->AddComponent<NotificationUi>();
  engine::GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true}, {})->gameObject();
  p->enableNotification = ui::MakeButton("EnableButton", panel, {.pos = {200, 0}, .size = {300, 100}});
  p->notNow = ui::MakeButton("NotNowButton", panel, {.pos = {-200, 0}, .size = {300, 100}});
  // The panel starts inactive and its raycaster disabled, so it takes no input until it is shown.
  panel->SetActive(false);
  p->notificationUi = panel;
  // The canvas brings its own raycaster, so it is looked up here and not added.
  p->graphicRaycaster = root->GetComponent<engine::GraphicRaycaster>();
  p->graphicRaycaster->SetEnabled(false);
  return root;
}

class NotificationTest : public EngineTest {
 protected:
  // Registered in the constructor, which gtest runs for every test, so the template is there
  // before a test body first touches the panel.
  NotificationTest() { engine::Resources::Register("NotificationUi", BuildPanel); }
};

}  // namespace

TEST_F(NotificationTest, ClosePopupBeforeAnyShowLoadsAndHidesThePanel) {
  // Closing loads the panel if there is none yet. The checks below show that this leaves it hidden
  // and not blocking input.
  Notification::ClosePopup();
  ASSERT_TRUE(Notification::isLoaded);
  // The loaded panel is found under this name, not under the template's name; button paths start
  // with it too.
  auto* go = engine::GameObject::Find("[Notification Ui]");
  ASSERT_NE(go, nullptr);
  EXPECT_FALSE(Notification::notificationUi->notificationUi->activeSelf());
  EXPECT_FALSE(Notification::notificationUi->graphicRaycaster->enabled());
}

TEST_F(NotificationTest, ShowBindsOnlyTheLatestCallbacksAndButtonsDoNotClose) {
  int enabled = 0, first = 0, notNow = 0;
  Notification::Show([&] { ++first; }, [&] { ++notNow; });
  // Replaces both callbacks. The null one clears the earlier notNow handler, so pressing that
  // button must be harmless and leave its count at 0.
  Notification::Show([&] { ++enabled; }, nullptr);
  Step();
  ASSERT_TRUE(engine::EventSystem::Press("[Notification Ui]/Popup/EnableButton"));
  ASSERT_TRUE(engine::EventSystem::Press("[Notification Ui]/Popup/NotNowButton"));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(notNow, 0);
  // The buttons only report to the caller, which has to call ClosePopup itself.
  EXPECT_TRUE(Notification::notificationUi->notificationUi->activeSelf());
  Notification::ClosePopup();
  EXPECT_FALSE(Notification::notificationUi->notificationUi->activeSelf());
}

TEST_F(NotificationTest, APanelDestroyedWithItsSceneIsLoadedAgain) {
  Notification::Show(nullptr, nullptr);
  engine::Destroy(engine::GameObject::Find("[Notification Ui]"));
  Step();
  // The loaded state is static and outlives the scene, so it has to follow the panel's
  // destruction; a stale true would make the next Show use a dead object.
  EXPECT_FALSE(Notification::isLoaded);
  Notification::Show(nullptr, nullptr);
  EXPECT_TRUE(Notification::isLoaded);
  EXPECT_NE(engine::GameObject::Find("[Notification Ui]"), nullptr);
}

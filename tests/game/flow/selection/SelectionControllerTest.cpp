#include <gtest/gtest.h>

#include <string>

#include "SelectionTestScene.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/io/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/Weather.h"
#include "game/flow/selection/WeatherUi.h"
#include "game/services/selection/LocomotiveView.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"

using namespace selection_test;
using kestovar::CurrencyManager::CoinSystem;
using kestovarstudio::UiDilouge::DilougeBoxUi;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;
using Overlay = kestovarstudio::Ads::Ads;

namespace {

// The dialog's template, reduced to what the dialog uses.
engine::GameObject* BuildDialog() {
  namespace ui = engine::ui;
  engine::GameObject* root = ui::MakeCanvas("DilougeBox");
  auto* dialog = root->AddComponent<DilougeBoxUi>();
  engine::GameObject* panel = ui::MakeImage("Popup", root, {.size = {1000, 600}})->gameObject();
  dialog->heading = ui::MakeLabel("Heading", panel, {.pos = {0, 200}, .size = {900, 80}});
  dialog->description = ui::MakeLabel("Description", panel, {.pos = {0, 40}, .size = {900, 200}});
  dialog->primaryBtn = ui::MakeButton("PrimaryButton", panel, {.pos = {230, -210}, .size = {400, 100}});
  dialog->secondaryBtn = ui::MakeButton("SecondaryButton", panel, {.pos = {-230, -210}, .size = {400, 100}});
  dialog->primaryButtonText = ui::CaptionOf(dialog->primaryBtn.get());
  dialog->secondaryButtonText = ui::CaptionOf(dialog->secondaryBtn.get());
  dialog->uiCanvasGraphicRaycaster = root->GetComponent<engine::GraphicRaycaster>();
  dialog->Background = ui::MakeRect("Background", root, {.stretch = true});
  dialog->popup = ui::RectOf(panel);
  dialog->close = ui::MakeButton("CloseButton", panel, {.pos = {450, 250}, .size = {80, 80}})->gameObject();
  return root;
}

class SelectionController : public SelectionScene {
 protected:
  void SetUp() override {
    catalogue_.locomotives.push_back(Loco(LocomotiveNames::WAP7_FORTUNE, LocomotiveType::Wap7, 1500,
                                          Livery("Wap7_Body", {230, 200, 40, 255})));
    engine::Resources::Register("DilougeBox", BuildDialog);
  }
  // A wallet holding `coins`.
  void Wallet(int coins) {
    engine::PlayerPrefs::SetInt("coins", coins);
    engine::GameObject::Create("Wallet")->AddComponent<CoinSystem>();
  }
  // A tap on the list button of `name`, as the list view raises it.
  LocomotiveViewModelPtr Tap(LocomotiveNames name) {
    auto view = std::make_shared<LocomotiveViewModel>();
    view->locomotiveName = name;
    view->locomotiveSprite = engine::Sprite::Create(Solid("picture", {1, 1, 1, 255}));
    LocomotiveView::OnLocomotiveSelect.Invoke(view);
    return view;
  }
  static DilougeBoxUi* Dialog() { return kestovarstudio::UiDilouge::DilougeBox::dilougeBoxUi.get(); }
};

}  // namespace

// The default train is set without a lock test, and the picture stays the scene's until a pick.
TEST_F(SelectionController, DefaultTrainIsWapP7WithIcfBlue) {
  catalogue_.locomotives.front()->isFree = false;  // locked: still the default
  catalogue_.locomotives.front()->amount = 900;
  OpenMenu();
  ASSERT_TRUE(controller_->Locomotive()->SelectedLocomotive());
  EXPECT_EQ(controller_->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP_P7);
  EXPECT_FALSE(controller_->Locomotive()->SelectedLocomotive()->isUnlocked);
  ASSERT_TRUE(controller_->Coach()->SelectedCoach());
  EXPECT_EQ(controller_->Coach()->SelectedCoach()->coachName, CoachNames::ICF_BLUE);
  EXPECT_EQ(wentBack_, 0);
}

// A locked entry opens the unlock offer and stays on the list. Too few coins: the dialog's
// press closes it, so a toast tells why and nothing is bought. Enough: the entry unlocks, the
// list stays open, and the next tap picks it, shows its picture and goes back.
TEST_F(SelectionController, LockedPickOffersTheUnlockAndABoughtEntryIsPickedOnTheNextTap) {
  OpenMenu();
  Wallet(1000);
  controller_->_locomotiveImage = engine::ui::MakeImage("Picture", nullptr);
  Tap(LocomotiveNames::WAP7_FORTUNE);
  RunFor(1);  // the dialog slides in
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->heading->text, "Do you want to unlock?");
  EXPECT_EQ(Dialog()->description->text,
            "To unlock WAP7_FORTUNE, you need <b>1500</b> coins. To proceed with your purchase, click the Buy "
            "button to unlock this locomotive.");
  EXPECT_EQ(Dialog()->primaryButtonText->text, "Buy");
  EXPECT_EQ(Dialog()->secondaryButtonText->text, "Watch Ads To Unlock");
  EXPECT_EQ(wentBack_, 0);
  EXPECT_EQ(controller_->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP_P7);

  ASSERT_TRUE(Press(Dialog()->primaryBtn->gameObject()));
  EXPECT_EQ(android::ToastSink::LastText(), CustomModeSelectionController::kNotEnoughCoinsToast);
  EXPECT_FALSE(controller_->Locomotive()->GetModelByLocoName(LocomotiveNames::WAP7_FORTUNE)->isUnlocked);
  EXPECT_EQ(CoinSystem::Balance(), 1000);

  engine::PlayerPrefs::SetInt("coins", 1500);  // exactly the price
  RunFor(1);
  Tap(LocomotiveNames::WAP7_FORTUNE);
  RunFor(1);  // the dialog slides in
  ASSERT_TRUE(Press(Dialog()->primaryBtn->gameObject()));
  EXPECT_TRUE(controller_->Locomotive()->GetModelByLocoName(LocomotiveNames::WAP7_FORTUNE)->isUnlocked);
  EXPECT_EQ(CoinSystem::Balance(), 0);
  EXPECT_EQ(wentBack_, 0) << "the list stays open after the purchase";
  EXPECT_EQ(controller_->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP_P7);

  LocomotiveViewModelPtr tapped = Tap(LocomotiveNames::WAP7_FORTUNE);
  EXPECT_EQ(controller_->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP7_FORTUNE);
  EXPECT_EQ(controller_->_locomotiveImage->sprite, tapped->locomotiveSprite);
  EXPECT_EQ(wentBack_, 1);
}

// A tap on a name the service does not hold changes nothing.
TEST_F(SelectionController, UnknownListNameIsIgnored) {
  OpenMenu();
  Tap(LocomotiveNames::WDP4D_ZANTIP);
  EXPECT_FALSE(Dialog());
  EXPECT_EQ(wentBack_, 0);
  EXPECT_EQ(controller_->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP_P7);
}

// The weather picker: the first preset is the weather until one is picked; the panel opens
// whatever it is told; a pick sets preset and label and closes the panel; an index with no
// preset changes nothing.
TEST_F(SelectionController, WeatherPickerChoosesPresetsByIndex) {
  OpenMenu();
  engine::GameObject* host = engine::GameObject::Create("Weather");
  auto* panel = engine::ui::MakeRect("Panel", host);
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  panel->SetActive(false);
  auto* weather = host->AddComponent<WeatherUi>();
  weather->weatherSelection = group;
  weather->selectedWeatherTxt = engine::ui::MakeLabel("Chosen", host);
  for (const char* name : {"Clear", "Rain"}) {
    auto preset = std::make_shared<WeatherPreset>();
    preset->name = name;
    weather->weatherPresets.push_back(preset);
    weather->weathers.emplace_back(engine::ui::MakeLabel(name, host, {}, {.text = name}));
  }
  Step(2);
  ASSERT_TRUE(UsefulApi::WeatherPreset);
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Clear");

  weather->ToggleWeatherSelectionPannel(false);
  RunFor(0.5);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 1);

  weather->SelectWeather(1);
  RunFor(1);
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Rain");
  EXPECT_EQ(weather->selectedWeatherTxt->text, "Rain");
  EXPECT_FALSE(panel->activeSelf());

  for (int bad : {2, -1}) {
    SCOPED_TRACE(bad);
    weather->SelectWeather(bad);
    EXPECT_EQ(UsefulApi::WeatherPreset->name, "Rain");
    EXPECT_EQ(weather->selectedWeatherTxt->text, "Rain");
  }
  UsefulApi::WeatherPreset.reset();
}

namespace {

// The menu with the ad stack: the ad manager of the boot scene and the overlay's template.
class PlayGate : public SelectionController {
 protected:
  void SetUp() override {
    SelectionController::SetUp();
    adnetwork::AdNetwork::SetLockstep(true);
    engine::Resources::Register(Overlay::kTemplateName, [] {
      auto* root = engine::GameObject::Create(Overlay::kTemplateName);
      auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
      raycaster->SetEnabled(false);
      auto* overlay = root->AddComponent<Overlay>();
      auto* panel = engine::GameObject::Create("Popup", root->transform());
      panel->SetActive(false);
      overlay->popup = panel;
      overlay->graphicRaycaster = raycaster;
      return root;
    });
    auto* m = engine::GameObject::Create("AdsManager")->AddComponent<KestovarStudio::Ads::AdsManager>();
    m->rewardedAdHighId = "rewarded-high", m->rewardedAdMidId = "rewarded-mid", m->rewardedAdId = "rewarded";
    m->InitializeAdmobSkd();
    ASSERT_TRUE(RunUntil([m] { return m->IsInitialize(); }, 10));
  }
  void UseProfile(const std::string& json) {
    std::string error;
    auto profile = adnetwork::ParseAdProfile(json, "test-profile.json", &error);
    ASSERT_TRUE(profile) << error;
    adnetwork::AdNetwork::SetProfile(std::move(*profile));
  }
  // Presses play; true when a rewarded ad was asked for first.
  bool PressPlay() {
    controller_->PlayGame();
    Overlay* overlay = Popup<Overlay>::instance.get();
    const bool asked = overlay && overlay->isShowingAd;
    RunUntil([this] { return !controller_->IsPreparing(); }, 30);
    return asked;
  }
};

}  // namespace

// The play button asks for a rewarded ad before each ride until one has paid out in this visit;
// a failed ad does not stop the ride. (No route is chosen here, so each ride ends on the menu
// with its toast and the visit goes on.)
TEST_F(PlayGate, RewardedAdBeforeEachRideUntilOnePaysOut) {
  chosenRoute_.clear();
  UseProfile(R"({"defaults": {"fill": false}})");
  OpenMenu();
  EXPECT_TRUE(PressPlay());
  EXPECT_TRUE(log_->Contains("PlayGameRoutine: Starting train preparation")) << "the ride went on without the ad";
  EXPECT_FALSE(controller_->adShown);
  EXPECT_TRUE(PressPlay()) << "after a failed ad the next ride asks again";

  UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})");
  EXPECT_TRUE(PressPlay());
  EXPECT_TRUE(controller_->adShown);
  EXPECT_FALSE(PressPlay()) << "after a paid-out ad the ride starts at once";
}

// While another screen's rewarded ad runs, the overlay would drop the ride's request without an
// answer: the play press is refused instead of leaving the button dead for the visit.
TEST_F(PlayGate, PlayWhileARewardedAdRunsIsRefusedAndCanBePressedLater) {
  chosenRoute_.clear();
  UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})");
  OpenMenu();
  Overlay* overlay = Popup<Overlay>::Setup();
  ASSERT_TRUE(overlay);
  overlay->ShowRewardedAd(nullptr, nullptr, true);
  ASSERT_TRUE(overlay->isShowingAd);
  controller_->PlayGame();
  EXPECT_FALSE(controller_->IsPreparing());
  ASSERT_TRUE(RunUntil([overlay] { return !overlay->isShowingAd; }, 30));
  EXPECT_TRUE(PressPlay()) << "a later press asks for its own ad";
  EXPECT_TRUE(log_->Contains("PlayGameRoutine: Starting train preparation"));
}

/*
 * Runs a dialog in which one card is picked and its route name is raised together with a store
 * item. SetUp clears the pick, Show may preselect a card and fades the two canvas groups in,
 * SelectRoute marks a card and unlocks Apply, and ApplyRoute raises the event without closing the
 * dialog. Both forms of Close lead to FadeOut, which switches the raycaster and the groups off
 * once the popup's fade ends. The steps share currentRouteSelected and currentStore.
 */
#include "game/flow/store/RouteSelectionDilougeBox.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/core/ui/Popup.h"
#include "kits/tween/Tween.h"

using kestovarstudio::Utils::Animation::AnimationUtils;

engine::Event<std::string, kestovarstudio::GameStoreModel::Store> RouteSelectionDilougeBox::OnRouteSelected;

namespace {

// Subscribers of an ended engine run would otherwise stay in this static event.
engine::StaticReset staticReset("RouteSelectionDilougeBox", [] { RouteSelectionDilougeBox::OnRouteSelected.Clear(); });

void PlayClick(bool back) {
  if (AudioManager* audio = AudioManager::instance.get())
    audio->PlaySfx(back ? audio->backButtonSfx : audio->primaryButtonClickSfx);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Sizes are compared first because std::equal reads as many characters of b as a has; unsigned
  // char keeps the argument of tolower in its valid range.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

void RouteSelectionDilougeBox::SetUp() {
  ResetUi();
  if (Apply) Apply->interactable = false;
  BasePopup::SetUp();
}

void RouteSelectionDilougeBox::ResetUi() {
  currentRouteSelected = -1;
  for (RouteSelectionModel& card : routeSelectionModel) {
    if (card.backgroundSelection) card.backgroundSelection->color = unSelectedColor;
    if (card.radialSelection) card.radialSelection->SetActive(false);
  }
}

void RouteSelectionDilougeBox::Show(const TrainSfxModel* trainSfxModel,
                                    const kestovarstudio::GameStoreModel::Store* store) {
  if (trainSfxModel && trainSfxModel->isApply) {
    // The result is a RouteList position used as a card index, so preselection relies on the cards
    // standing in RouteList order. It goes through SelectRoute, which also plays the click.
    const int index = GetCurrentRouteIndex(trainSfxModel->routeName);
    if (index >= 0) SelectRoute(index);
  }
  // A null store leaves the item of the previous Show in place.
  if (store) currentStore = *store;
  if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
  for (engine::CanvasGroup* group : {background.get(), popup.get()}) {
    if (!group) continue;
    // A close still fading would hide the dialog just shown when it ends.
    tween::Kill(group);
    group->gameObject()->SetActive(true);
    AnimationUtils::FadeInOutAnimation(group, 1, kFadeSeconds, tween::Ease::OutQuint, nullptr, false, 0);
  }
}

int RouteSelectionDilougeBox::GetCurrentRouteIndex(const std::string& routeName) {
  for (int i = 0; i < kRouteListCount; ++i)
    if (SameIgnoringCase(RouteListName(static_cast<RouteList>(i)), routeName)) return i;
  return -1;
}

void RouteSelectionDilougeBox::SelectRoute(int index) {
  // A card index stands for the card; one outside the cards picks nothing.
  if (index < 0 || index >= static_cast<int>(routeSelectionModel.size())) return;
  PlayClick(false);
  if (Apply) Apply->interactable = true;
  currentRouteSelected = index;
  for (int i = 0; i < static_cast<int>(routeSelectionModel.size()); ++i) {
    RouteSelectionModel& card = routeSelectionModel[i];
    const bool picked = i == index;
    if (card.backgroundSelection) card.backgroundSelection->color = picked ? selectedColor : unSelectedColor;
    if (card.radialSelection) card.radialSelection->SetActive(picked);
  }
}

void RouteSelectionDilougeBox::ApplyRoute() {
  if (currentRouteSelected < 0 || currentRouteSelected >= static_cast<int>(routeSelectionModel.size())) return;
  if (!OnRouteSelected.HasSubscribers()) return;
  // The name comes from the card's own routeList, not from its index.
  OnRouteSelected.Invoke(RouteListName(routeSelectionModel[currentRouteSelected].routeList), currentStore);
}

void RouteSelectionDilougeBox::Close() {
  PlayClick(true);
  BasePopup::Close();
  FadeOut(nullptr);
}

void RouteSelectionDilougeBox::Close(std::function<void()> OnComplete) { FadeOut(std::move(OnComplete)); }

void RouteSelectionDilougeBox::FadeOut(std::function<void()> OnComplete) {
  if (background) {
    tween::Kill(background.get());
    AnimationUtils::FadeInOutAnimation(background.get(), 0, kFadeSeconds, tween::Ease::OutQuint, nullptr, false, 0);
  }
  // The fade can outlast the dialog; the Ref lets the end step skip a destroyed box and still run
  // OnComplete.
  engine::Ref<RouteSelectionDilougeBox> self = this;
  auto done = [self, OnComplete = std::move(OnComplete)] {
    if (RouteSelectionDilougeBox* box = self.get()) {
      if (box->graphicRaycaster) box->graphicRaycaster->SetEnabled(false);
      if (box->background) box->background->gameObject()->SetActive(false);
      if (box->popup) box->popup->gameObject()->SetActive(false);
    }
    engine::Invoke(OnComplete);
  };
  // With no popup there is no fade to wait for, so the end step runs at once.
  if (!popup) {
    done();
    return;
  }
  tween::Kill(popup.get());
  AnimationUtils::FadeInOutAnimation(popup.get(), 0, kFadeSeconds, tween::Ease::OutQuint, std::move(done), false, 0);
}

void RouteSelectionDilougeBox::OnDestroy() {
  // A box destroyed while the holder's instance is still live leaves the holder alone.
  if (!Popup<RouteSelectionDilougeBox>::instance) Popup<RouteSelectionDilougeBox>::Reset();
}

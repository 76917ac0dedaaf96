// The route dialog of the store: the player picks the route a downloaded announcement pack is
// applied to. One card per route (RouteSelectionModel); Apply stays off until a card is
// picked. Reached through Popup<RouteSelectionDilougeBox> (template "RouteSelectionDilougeBox").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "game/core/ui/BasePopup.h"
#include "game/flow/store/GameStoreScreenState.h"
#include "game/flow/store/Storeitem.h"

struct RouteSelectionModel {
  engine::Ref<engine::GameObject> radialSelection;  // the card's selected mark
  engine::Ref<engine::Image> backgroundSelection;   // the card's background
  RouteList routeList = RouteList::Ayodhya;
};

class RouteSelectionDilougeBox : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "RouteSelectionDilougeBox";
  static constexpr float kFadeSeconds = 0.8f;

  // --- Scene data (set by the template), in declared order ---
  engine::Ref<engine::CanvasGroup> popup;
  engine::Ref<engine::CanvasGroup> background;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;
  engine::Ref<engine::Button> Apply;
  std::vector<RouteSelectionModel> routeSelectionModel;
  engine::Color selectedColor{0.15f, 0.55f, 0.95f, 1};
  engine::Color unSelectedColor{0.25f, 0.27f, 0.32f, 1};
  // --- State ---
  int currentRouteSelected = -1;  // index into routeSelectionModel; none at first
  kestovarstudio::GameStoreModel::Store currentStore;

  // Raised by ApplyRoute with the chosen route's name and the pack.
  static engine::Event<std::string, kestovarstudio::GameStoreModel::Store> OnRouteSelected;

  // Every request through Popup<> starts from no route picked and Apply off.
  void SetUp() override;
  void Close() override;

  // Preselects the route of an applied record (a route outside RouteList preselects nothing),
  // takes the item and fades the dialog in.
  void Show(const TrainSfxModel* trainSfxModel, const kestovarstudio::GameStoreModel::Store* store);
  void SelectRoute(int index);
  void ApplyRoute();
  // The fades of Close without its sound and base call, then OnComplete.
  void Close(std::function<void()> OnComplete);
  // The RouteList member named routeName, letter case ignored; -1 when none is.
  static int GetCurrentRouteIndex(const std::string& routeName);
  void ResetUi();

  void OnDestroy() override;

 private:
  void FadeOut(std::function<void()> OnComplete);
};

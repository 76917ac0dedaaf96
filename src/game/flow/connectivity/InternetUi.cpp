#include "game/flow/connectivity/InternetUi.h"

#include <utility>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/core/ui/Popup.h"

void InternetUi::Show(std::function<void()> OnClick) {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
  if (internetUi) internetUi->SetActive(true);
  if (!tryAgain) return;
  tryAgain->onClick.RemoveAllListeners();
  tryAgain->onClick.AddListener([OnClick = std::move(OnClick)] { engine::Invoke(OnClick); });
}

void InternetUi::Close(std::function<void()> OnClose) {
  if (internetUi) internetUi->SetActive(false);
  if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
  engine::Invoke(OnClose);
}

void InternetUi::OnDestroy() {
  // A newer copy may already be cached; only forget the accessor's popup when it is this one.
  if (!Popup<InternetUi>::instance) Popup<InternetUi>::Reset();
}

#include "game/core/ui/ProgressDilouge.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/core/ui/Popup.h"

void ProgressDilouge::Show(const std::string& heading) {
  if (loadingText) loadingText->text = heading;
  if (popup) popup->SetActive(true);
}

void ProgressDilouge::Close(std::function<void()> OnSuccess) {
  if (popup) popup->SetActive(false);
  engine::Invoke(OnSuccess);
}

void ProgressDilouge::OnDestroy() {
  // A newer copy may already be cached; only forget the accessor's popup when it is this one.
  if (!Popup<ProgressDilouge>::instance) Popup<ProgressDilouge>::Reset();
}

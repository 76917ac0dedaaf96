/*
 * Fills and shows the full-screen panel, and hides it again on closing. Scene references that are
 * not set are skipped.
 */
#include "game/services/promotion/DownloadingScreen.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/ui/Popup.h"

void DownloadingScreen::Show(std::shared_ptr<engine::Texture2D> banner, const std::string& headingText) {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
  if (popup) popup->SetActive(true);
  // Copied here and moved on the next line: the other way round, the background would get null.
  if (backgroundImage) backgroundImage->texture = banner;
  if (poster) poster->texture = std::move(banner);
  SetHeading(headingText);
}

void DownloadingScreen::SetHeading(const std::string& headingText) {
  if (heading) heading->text = headingText + kTips;
}

void DownloadingScreen::SetUp() {}

void DownloadingScreen::Close() {
  BasePopup::Close();
  if (popup) popup->SetActive(false);
}

void DownloadingScreen::Close(std::function<void()> onComplete) {
  // The panel is hidden before onComplete runs, so the callback may show it again.
  Close();
  if (onComplete) onComplete();
}

void DownloadingScreen::OnDestroy() { Popup<DownloadingScreen>::Reset(); }

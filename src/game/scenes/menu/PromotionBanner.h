// The promotion of the menu scene "UI": an always-active "PromotionalManager" object that runs
// the once-per-run promotion flow, and the two popups it shows, as built-in templates:
//   PromotionalBannerUI                                   the banner (canvas, sorting order 120), a
//                                                         panel above the home screen's modes row that
//                                                         leaves every home control free
//   PromotionalBannerUI/Background/Panel/PrimaryButton    starts the promoted download and drive
//   PromotionalBannerUI/Background/Panel/CloseButton      closes the banner for this run
//   DownloadingScreen/Popup                               covers the menu while it downloads
// and the product bundle downloader "ProductDownloads" with its buttons Canvas/Home/Products/Engine
// and Canvas/Home/Products/Coach (a bundle into the data folder's "Engine" or "Coach").
#pragma once

namespace engine {
class GameObject;
}

namespace game {

engine::GameObject* BuildPromotionalBannerUI();
engine::GameObject* BuildDownloadingScreen();
// Registers both templates under their class names.
void RegisterPromotionTemplates();

// Builds the promotion under the menu canvas; call it after BuildSelectionScreen (it reads the
// selection screen's weather picker).
void BuildPromotionBanner(engine::GameObject* canvas);

}  // namespace game

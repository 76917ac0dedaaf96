/*
 * Fills the banner's widgets and runs its panel through two fades on one CanvasGroup. Show
 * switches the panel on before fading it to 1, while Close fades it to 0 and switches it off at
 * the end. Each kills the running tween first, because an old completion step would otherwise undo
 * the newer call.
 */
#include "game/services/promotion/PromotionalBannerUI.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/UsefulApi.h"
#include "kits/tween/Shortcuts.h"

void PromotionalBannerUI::Show(std::shared_ptr<engine::Texture2D> bannerTexture,
                               const std::string& primaryButtonImageColorCode, const std::string& headingText,
                               const std::string& buttonText, std::function<void()> OnPrimaryButtonClick) {
  if (banner) banner->texture = std::move(bannerTexture);
  if (heading) heading->text = headingText;
  if (primaryButtonText) primaryButtonText->text = buttonText;
  if (primaryButton) {
    primaryButton->onClick.RemoveAllListeners();
    if (OnPrimaryButtonClick) primaryButton->onClick.AddListener(std::move(OnPrimaryButtonClick));
    if (auto* image = primaryButton->gameObject()->GetComponent<engine::Image>())
      image->color = kestovarstudio::Utils::UsefullAPI::UsefulApi::TryParseColor(primaryButtonImageColorCode);
  }
  engine::CanvasGroup* group = background.get();
  if (!group) return;
  tween::Kill(group);
  // Taps are shut off before the panel becomes active and return in the completion step. Without a
  // background the method has already returned and leaves the raycaster as it was.
  if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
  group->gameObject()->SetActive(true);
  engine::Ref<engine::GraphicRaycaster> raycaster = graphicRaycaster;
  tween::Fade(group, 1, kFadeSeconds).SetEase(tween::Ease::OutSine).OnComplete([raycaster] {
    if (raycaster) raycaster->SetEnabled(true);
  });
}

void PromotionalBannerUI::SetUp() {}

void PromotionalBannerUI::Close() {
  BasePopup::Close();
  engine::CanvasGroup* group = background.get();
  if (!group) return;
  tween::Kill(group);
  // The completion step holds these two Refs instead of this and tests each one, since either
  // object may be gone when the fade ends.
  engine::Ref<engine::CanvasGroup> panel = background;
  engine::Ref<engine::GraphicRaycaster> raycaster = graphicRaycaster;
  tween::Fade(group, 0, kFadeSeconds).SetEase(tween::Ease::OutSine).OnComplete([panel, raycaster] {
    if (raycaster) raycaster->SetEnabled(false);
    if (panel) panel->gameObject()->SetActive(false);
  });
}

void PromotionalBannerUI::OnDestroy() { Popup<PromotionalBannerUI>::Reset(); }

/*
 * The static DilougeBox finds or creates the view, and DilougeBoxUi fills it, binds its buttons
 * and slides it. A button press runs the caller's action and then Dismis, whose slide hides the
 * backdrop and switches input off once it ends. The cached reference and isLoaded are shared by
 * both classes and are cleared together when the view is destroyed. In the view, shown_ tells a
 * press whether a new dialog has replaced the old one, and closed_ lets LateUpdate hold the panel
 * off screen.
 */
#include "game/core/ui/DilougeBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/core/ui/AnimationUtils.h"
#include "kits/tween/Tween.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;

namespace kestovarstudio::UiDilouge {

bool DilougeBox::isLoaded = false;
engine::Ref<DilougeBoxUi> DilougeBox::dilougeBoxUi;

namespace {
engine::StaticReset staticReset("DilougeBox", [] {
  DilougeBox::isLoaded = false;
  DilougeBox::dilougeBoxUi.reset();
});

constexpr float kSlideSeconds = 0.5f;
}

void DilougeBoxUi::Bind(Button* button, std::function<void()> action) {
  if (!button) return;
  // The same buttons serve every dialog, so without this a press would also run the actions of
  // earlier ones.
  button->onClick.RemoveAllListeners();
  Ref<DilougeBoxUi> self = this;
  button->onClick.AddListener([self, action] {
    // If shown_ is 3 before the action and the action shows a follow-up dialog, it becomes 4 and
    // the close is skipped. The action may also destroy the view, hence the second test of self.
    // An empty action just closes the box.
    long long before = self ? self->shown_ : 0;
    engine::Invoke(action);
    if (self && self->shown_ == before) self->Dismis();
  });
}

void DilougeBoxUi::Show(const std::string& headingText, const std::string& descriptionText,
                        const std::string& primaryText, const std::string& secondaryText,
                        std::function<void()> OnPrimaryBtnClick, std::function<void()> OnSecondaryBtnClick,
                        bool cancleBtnRequired) {
  ++shown_;
  // Were this left true after an earlier close, LateUpdate would pull the panel back below the
  // screen as soon as the opening slide ended.
  closed_ = false;
  if (heading) heading->text = headingText;
  if (description) description->text = descriptionText;
  if (primaryButtonText) primaryButtonText->text = primaryText;
  if (secondaryButtonText) secondaryButtonText->text = secondaryText;

  Bind(primaryBtn.get(), std::move(OnPrimaryBtnClick));
  if (close) close->SetActive(cancleBtnRequired);
  if (OnSecondaryBtnClick) {
    Bind(secondaryBtn.get(), std::move(OnSecondaryBtnClick));
    if (secondaryBtn) secondaryBtn->gameObject()->SetActive(true);
  } else if (secondaryBtn) {
    secondaryBtn->gameObject()->SetActive(false);
  }

  if (uiCanvasGraphicRaycaster) uiCanvasGraphicRaycaster->SetEnabled(true);
  if (Background) Background->SetActive(true);
  // A close slide still running would otherwise finish after this and hide the new dialog's
  // backdrop and input, leaving a box that cannot be pressed.
  tween::Kill(popup.get());
  AnimationUtils::OpenPopupInVertical(popup.get(), tween::Ease::OutExpo, nullptr, kSlideSeconds);
}

void DilougeBoxUi::Dismis() {
  tween::Kill(popup.get());  // an opening slide gives way to the closing one
  Ref<DilougeBoxUi> self = this;
  AnimationUtils::ClosePopupInVerticle(
      popup.get(), tween::Ease::OutExpo,
      [self] {
        if (!self) return;
        // Set only at the end of the slide, and only if the view still exists by then.
        self->closed_ = true;
        if (self->Background) self->Background->SetActive(false);
        if (self->uiCanvasGraphicRaycaster) self->uiCanvasGraphicRaycaster->SetEnabled(false);
      },
      kSlideSeconds);
}

void DilougeBoxUi::LateUpdate() {
  if (!closed_ || !popup || tween::IsTweening(popup.get())) return;
  Vector3 p = popup->localPosition();
  float below = -AnimationUtils::ScreenHeightInLocalUnits(popup.get());
  // If the screen height grows from 1080 to 1200 local units, a panel parked at -1080 would show
  // its top part; it is moved to -1200. An unchanged height causes no write.
  if (p.y != below) popup->SetLocalPosition({p.x, below, p.z});
}

void DilougeBoxUi::OnDestroy() {
  // The cache is cleared when its reference is already empty or points to this view; a newer view
  // cached in the meantime is kept.
  if (!DilougeBox::dilougeBoxUi || DilougeBox::dilougeBoxUi.get() == this) {
    DilougeBox::isLoaded = false;
    DilougeBox::dilougeBoxUi.reset();
  }
}

DilougeBoxUi* DilougeBox::Load() {
  // The flag alone is not enough, since it can still be true when the view behind the reference is
  // gone; in that case a new copy is made.
  if (isLoaded && dilougeBoxUi) return dilougeBoxUi.get();
  isLoaded = false;
  dilougeBoxUi.reset();
  Prefab prefab = Resources::Load("DilougeBox");
  if (!prefab) return nullptr;
  GameObject* copy = Instantiate(prefab);
  if (!copy) return nullptr;
  copy->name = "[DilougeBox]";
  dilougeBoxUi = copy->GetComponent<DilougeBoxUi>();
  isLoaded = static_cast<bool>(dilougeBoxUi);
  return dilougeBoxUi.get();
}

void DilougeBox::Show(const std::string& heading, const std::string& description, const std::string& primaryBtnTxt,
                      const std::string& secondaryBtnTxt, std::function<void()> OnPrimaryBtnClick,
                      std::function<void()> OnSecondaryBtnClick, bool cancleBtn) {
  // When no view can be made, the request is dropped and neither action runs.
  if (DilougeBoxUi* ui = Load())
    ui->Show(heading, description, primaryBtnTxt, secondaryBtnTxt, std::move(OnPrimaryBtnClick),
             std::move(OnSecondaryBtnClick), cancleBtn);
}

void DilougeBox::Show(const std::string& heading, const std::string& description, const std::string& primaryBtnTxt,
                      std::function<void()> OnPrimaryBtnClick) {
  // The non-empty action is what keeps the secondary button visible. Bind closes the box after it
  // as well, which just restarts the slide from where the panel stands.
  Show(heading, description, primaryBtnTxt, "Close", std::move(OnPrimaryBtnClick), [] { Dismis(); }, false);
}

void DilougeBox::Show(const std::string& heading, const std::string& description, const std::string& primaryBtnTxt) {
  // The null secondary action hides that button, so "N/A" is written but not displayed.
  Show(heading, description, primaryBtnTxt, "N/A", nullptr, nullptr, false);
}

void DilougeBox::Dismis() {
  if (isLoaded && dilougeBoxUi) dilougeBoxUi->Dismis();
}

}  // namespace kestovarstudio::UiDilouge

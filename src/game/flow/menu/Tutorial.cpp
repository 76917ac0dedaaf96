/*
 * Draws one tutorial step at a time over the control it concerns. Awake looks up the canvas groups
 * that the fades in ShowTutorial need. ShowTutorial activates bubble and hand, runs the step's
 * event, then places both and picks the arrow; DisableTutorial deactivates the two objects, and
 * the next ShowTutorial brings them back.
 */
#include "game/flow/menu/Tutorial.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ui/AnimationUtils.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;

engine::Ref<Tutorial> Tutorial::Instance;

namespace {
engine::StaticReset staticReset("Tutorial", [] { Tutorial::Instance.reset(); });

constexpr float kFadeSeconds = 0.2f;

// Null for an unset rectangle as well as for an object without a CanvasGroup; Awake logs either
// case.
CanvasGroup* GroupOf(const Ref<RectTransform>& rect) {
  return rect ? rect->gameObject()->GetComponent<CanvasGroup>() : nullptr;
}
}  // namespace

void Tutorial::Awake() {
  Instance = this;
  tutorialHandCanvasGroup = GroupOf(tutorialHand);
  if (!tutorialHandCanvasGroup) Debug::LogError("Cant able to acceess tutorial hand canvasGroup in Tutorial Script.");
  tutorialObjectCanvasGroup = GroupOf(tutorialObject);
  if (!tutorialObjectCanvasGroup)
    Debug::LogError("Cant able to acceess tutorialObject canvasGroup in Tutorial Script.");
}

void Tutorial::OnDestroy() {
  // A later Tutorial's Awake takes Instance over, so the earlier one must not clear it when it is
  // destroyed.
  if (Instance.get() == this) Instance.reset();
}

void Tutorial::ShowTutorial(int index) {
  // HomeScreenHelper counts its index up without a limit. A value past the end returns before
  // anything is touched, so whatever is on screen stays as it is.
  if (index < 0 || index >= static_cast<int>(tutorialModel.size())) return;
  if (tutorialObject) tutorialObject->gameObject()->SetActive(true);
  if (tutorialHand) tutorialHand->gameObject()->SetActive(true);
  if (tutorialText) tutorialText->text = tutorialModel[index].dilouge;
  tutorialModel[index].OnShown.Invoke();
  // The event may have changed the steps; index again.
  if (index >= static_cast<int>(tutorialModel.size())) return;
  // The reference is taken only after the event has run, because a change to the vector in the
  // handler could leave an earlier reference dangling.
  const TutorialModel& step = tutorialModel[index];

  // The target's own point on screen, taken into the canvas's rectangle: bubble and hand are
  // anchored at the canvas centre, so this local point is where they go.
  Vector2 local{0, 0};
  auto* canvasRect = canvas ? dynamic_cast<RectTransform*>(canvas->transform()) : nullptr;
  // With the target's point at (120, -40) in the canvas and a tutorialPosition of (0, 150), the
  // hand goes to (120, -40) and the bubble to (120, 110). Without a target or canvas rectangle,
  // local stays (0, 0): the hand sits at the centre and the bubble at its bare offset.
  if (step.target && canvasRect) canvasRect->ScreenToLocal(step.target->LocalToScreen({0, 0}), &local);
  if (tutorialObject) tutorialObject->SetAnchoredPosition(step.tutorialPosition + local);
  if (tutorialHand) tutorialHand->SetAnchoredPosition(local);
  EnablePointer(step.tutorialPointer);

  AnimationUtils::FadeInOutAnimation(tutorialObjectCanvasGroup.get(), 1, kFadeSeconds, tween::Ease::InSine, nullptr,
                                     false, 0);
  AnimationUtils::FadeInOutAnimation(tutorialHandCanvasGroup.get(), 1, kFadeSeconds, tween::Ease::InSine, nullptr,
                                     false, 0);
}

void Tutorial::EnablePointer(TutorialPointer pointer) {
  // Arrows of the other sides are switched off in the same pass, so none remains from the previous
  // step. If no entry has the wanted side, the bubble shows no arrow.
  for (const TutorialPointerModel& p : tutorialPointers)
    if (p.pointer) p.pointer->SetActive(p.tutorialPointer == pointer);
}

void Tutorial::DisableTutorial() {
  if (tutorialHand) tutorialHand->gameObject()->SetActive(false);
  if (tutorialObject) tutorialObject->gameObject()->SetActive(false);
}

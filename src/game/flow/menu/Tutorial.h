// The first-run tutorial's drawing: a speech bubble with the step's text beside the control it
// points at, a hand over that control, and the bubble's arrow on the side facing it.
// HomeScreenHelper decides which step shows; this only shows and hides them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

enum class TutorialPointer : std::int32_t { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };

// One step of the tutorial.
struct TutorialModel {
  engine::Ref<engine::RectTransform> target;  // the control the step points at
  engine::Vector2 tutorialPosition{0, 0};     // the bubble's offset from the target's point
  TutorialPointer tutorialPointer = TutorialPointer::TOP;
  std::string dilouge;                        // the step's text
  engine::SceneEvent<> OnShown;
};

// One arrow of the bubble and the side it belongs to.
struct TutorialPointerModel {
  engine::Ref<engine::GameObject> pointer;
  TutorialPointer tutorialPointer = TutorialPointer::TOP;
};

class Tutorial : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::vector<TutorialModel> tutorialModel;  // the steps
  engine::Ref<engine::RectTransform> tutorialObject;  // the bubble
  engine::Ref<engine::RectTransform> tutorialHand;
  engine::Ref<engine::Text> tutorialText;
  engine::Ref<engine::Canvas> canvas;  // holds bubble and hand
  static engine::Ref<Tutorial> Instance;
  std::vector<TutorialPointerModel> tutorialPointers;
  engine::Ref<engine::CanvasGroup> tutorialObjectCanvasGroup;  // taken from the bubble at creation
  engine::Ref<engine::CanvasGroup> tutorialHandCanvasGroup;    // taken from the hand at creation

  // Shows step `index` (nothing when there is no such step): text, its event, bubble and hand
  // placed at the target, the arrow for its side, and both faded in over 0.2 s.
  void ShowTutorial(int index);
  // Every arrow is active exactly when its side is `pointer`.
  void EnablePointer(TutorialPointer pointer);
  // Hides the bubble and the hand.
  void DisableTutorial();

  void Awake() override;
  void OnDestroy() override;
};

// Empty; the scene keeps one beside the tutorial.
class TutorialManager : public engine::Component {};

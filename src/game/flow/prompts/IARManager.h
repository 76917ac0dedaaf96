// IARManager: the review prompt. It counts starts of its scene under "ReviewSession" and shows
// itself once the count reaches "MinimumSession", until the player has gone to the store page
// ("Reviewed" = 1). A high rating (three stars or more) sends the player to the store page; a
// low one restarts the count with a minimum of 3 and posts the player's text, if any, to the
// maker's review service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

class IARManager : public engine::Component {
 public:
  static constexpr const char* kSessionKey = "ReviewSession";
  static constexpr const char* kMinimumKey = "MinimumSession";
  static constexpr const char* kReviewedKey = "Reviewed";
  // World Y the panel slides up to.
  static constexpr float kShownY = 352.1f;
  // Seconds between the low rating and the post, so the progress bar is seen.
  static constexpr float kPostDelaySeconds = 1.5f;
  static constexpr int kPostTimeoutSeconds = 10;

  engine::Ref<engine::GameObject> IARObject;
  std::vector<engine::Ref<engine::Image>> stars;
  engine::Ref<engine::RectTransform> starsRect;
  engine::Ref<engine::InputField> userReview;
  engine::Ref<engine::Button> reviewOnStore;
  engine::Color clickedStar = engine::Color::white();
  engine::Color unClickedStar = engine::Color::white();
  std::vector<engine::Ref<engine::GameObject>> MainScreen;
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::GameObject> progressBar;
  engine::Ref<engine::Image> status;
  std::int32_t starIndex = 0;
  std::int32_t minimumSessions = 1;
  std::int32_t currentSession = 0;
  std::string API;  // kept for the scene data; the review address comes from PromptSettings

  void Start() override;

  // Handlers bound in the scene.
  void SelectStar(int starIndex);
  void onReviewButtonClick();

  void EnablePopup();
  // Posts the review form to `api`, then tells the player how it went.
  engine::Routine PostUserReview(std::string api, std::string message, int starRating);
  void ReviewPosted(const std::string& headingText, const std::string& desc);

 private:
  void ShowTextForm();
  void HideTextForm();
  void HidePanel();
};

// The reward-card queue: cards with a heading, a text, an icon and a claim button, shown one at
// a time in the order they were asked for; each card's claim runs its action and then shows
// the next card. The queue shows the card while a card is on and hides it after the last
// claim. At the scene's start it queues one demonstration card per sprite of `icons`.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

struct RewardData {
  std::string heading;
  std::string description;
  std::string rewardButtonText;
  std::shared_ptr<engine::Sprite> rewardIcon;
  std::function<void()> OnRewardBtnClick;  // may be absent
};

class LevelUp : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Transform> card;
  engine::Ref<engine::GameObject> rewardObject;  // not touched
  engine::Ref<engine::Text> heading, description, claimRewardTxt;
  engine::Ref<engine::Image> rewardIcon;
  engine::Ref<engine::Button> claimRewardBtn;
  std::vector<std::shared_ptr<engine::Sprite>> icons;  // one demonstration card each

  // True while no card is on show.
  bool isAchievementGuiIsFree = true;
  std::deque<RewardData> rewardDatas;
  RewardData currentRewardData;

  // The scene's card queue: the first live one; a later one destroys its object.
  static engine::Ref<LevelUp> instance;

  static constexpr const char* kDemoGreeting = "Well done, driver #";

  // Queues a card; shows it at once when no card is on show.
  void RequestAchievementGuiToShow(const std::string& heading, const std::string& description,
                                   const std::string& rewardButtonText, std::shared_ptr<engine::Sprite> rewardIcon,
                                   std::function<void()> OnRewardBtnClick);
  // Shows the oldest queued card, or marks the queue free when it is empty.
  void DisplayAchivementGui();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Animate();
  void OnClaim(long long serial);

  long long serial_ = 0;  // of the card on show: a late or second press of an old card does nothing
};

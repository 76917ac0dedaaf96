// GameOverManager: the route scene's trip-end panel. Only the entry point that the driving
// code calls lives here so far: each call is recorded (heading, text, result and the coin
// ranges the panel draws from), for the panel to show and for tests to read.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameOverManager : public engine::Component {
 public:
  struct Shown {
    std::string heading;
    std::string description;
    bool status = false;  // true: success
    int winMinCoins = 0, winMaxCoins = 0, loseMinCoins = 0, loseMaxCoins = 0;  // max exclusive
  };

  // The scene's single panel: the first one awoken; a later one destroys its own object.
  static engine::Ref<GameOverManager> instance;

  // Shows the panel for a success (`status` true) or a failure.
  void ShowGameOverPannel(const std::string& heading, const std::string& description, bool status, int winMinCoins,
                          int winMaxCoins, int loseMinCoins, int loseMaxCoins);

  // Every call of ShowGameOverPannel in this scene, oldest first.
  const std::vector<Shown>& shown() const { return shown_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Shown> shown_;
};

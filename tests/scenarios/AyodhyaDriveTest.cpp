/*
 * Plays the shipped Ayodhya script on the career train and judges the whole run. The script is
 * loaded first, then the train is chosen and the scene loaded. ScriptRunner and DriveReport are
 * only constructed here; they do their work while RunUntil steps the frames. Each frame the
 * predicate compares the speed with the limit last announced through the HUD event. After the
 * script's quit, the collected failures, HUD lines and stopping place are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>
#include <string>

#include "TestEngine.h"
#include "app/cli/RouteLaunch.h"
#include "app/cli/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/driving/controls/HUDTrainStatus.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/boot/GameScenes.h"
#include "kits/railroad/Locomotive.h"

using testing_support::EngineTest;

namespace {

class AyodhyaDrive : public EngineTest {};

}  // namespace

// The shipped drive raises the pantograph, keeps every board's limit and comes to a stand with
// the locomotive inside the trip-end volume.
TEST_F(AyodhyaDrive, ShippedScriptStopsInTheTripEndWithinEveryLimit) {
  std::vector<std::string> errors;
  auto script = app::LoadScript(testing_support::SourceAssetsDir() / "scripts" / "ayodhya-drive.txt", &errors);
  ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);

  game::RegisterGameScenes();
  // The choice sits in static fields and has to be made before LoadScene: TrainManager and its
  // locomotive are expected as soon as the load returns, with no frame stepped.
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = kestovarstudio::Trains::Coach::CoachType::LHB;
  TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 8;
  auto load = engine::SceneManager::LoadScene("Ayodhya");
  ASSERT_FALSE(load->failed);
  ASSERT_TRUE(TrainManager::Instance);
  engine::Ref<railroad::Locomotive> loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);

  // The limit in force is the last board passed; before the first, that board's own limit.
  int limit = -1;
  // Counts the HUD's limit events, for the total below and for the message that says where a limit
  // was broken.
  int boards = 0;
  auto sub = HUDTrainStatus::OnValueChange.Subscribe(
      [&](const std::string&, const std::string& speedLimit, HUDTrainStatus*, HUDTrainStatus*) {
        // The event carries the limit as text, and stoi throws if that text does not start with a
        // number.
        limit = std::stoi(speedLimit);
        ++boards;
      });
  float worstExcess = 0;
  std::string worstAt;
  app::ScriptRunner runner(std::move(*script));
  std::ostringstream hudLines;
  app::DriveReport report(hudLines);
  bool quit = RunUntil(
      [&] {
        // -1 means no board has been passed yet, and 30 is the first board's limit.
        int inForce = limit < 0 ? 30 : limit;
        // The absolute value lets the check hold in either direction of travel. At 28 under a
        // limit of 30 the excess is -2, which leaves worstExcess at 0; only real overspeed raises
        // it.
        float excess = std::fabs(loco->speed) - static_cast<float>(inForce);
        if (excess > worstExcess) {
          worstExcess = excess;
          worstAt = engine::Str(loco->speed, " km/h under ", inForce, " after ", boards, " boards");
        }
        // The script's own quit line ends the run. The 700 s cap below leaves 90 s beyond the
        // expected 610 before the drive counts as stuck.
        return eng().quitRequested();
      },
      700);

  ASSERT_TRUE(quit) << "the script never reached its quit line";
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(runner.failures().empty()) << runner.failures().front();
  EXPECT_TRUE(loco->enginesOn) << "the pantograph was never raised";
  EXPECT_LE(worstExcess, 0.0f) << worstAt;
  EXPECT_EQ(boards, 12);
  EXPECT_EQ(loco->speed, 0.0f);

  // One HUD line every 5 s of the 610 s run, the last one standing at the last station.
  std::vector<std::string> lines;
  {
    std::istringstream in(hudLines.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // 610 s at one line every 5 s makes 122, so a change in the drive's length shows up here too.
  EXPECT_EQ(lines.size(), 122u);
  // An assertion, because back() below needs at least one line.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("speed    0.0 km/h"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("station Ayodhya Cantt"), std::string::npos) << lines.back();
  EXPECT_NE(lines[10].find("limit 30  next 75  station Darshan Nagar  distance "), std::string::npos) << lines[10];

  engine::GameObject* tripEnd = engine::GameObject::Find("TripEnd");
  ASSERT_TRUE(tripEnd);
  auto* volume = tripEnd->GetComponent<engine::BoxCollider>();
  auto* body = loco->gameObject()->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(volume && body);
  // One point decides this, the locomotive's transform position, not the overlap of the two boxes.
  EXPECT_TRUE(volume->bounds().Contains(loco->transform()->position()))
      << "stopped at " << loco->transform()->position() << ", trip end " << volume->bounds().center;
}

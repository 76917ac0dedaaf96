// The mission character's dialogue box and the mission starter, on a small scene of their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/missions/AutomaticWashingPlantCameraController.h"
#include "game/flow/missions/Dilouge.h"
#include "game/flow/missions/MissionController.h"
#include "game/flow/missions/WashingPlantTrigger.h"
#include "engine/physics/Collider.h"

namespace {

using engine::GameObject;

// Makes a mono clip at 8000 samples a second, so 2 seconds become 16000 samples. The cast drops a
// fraction of a sample.
std::shared_ptr<engine::AudioClip> Voice(float seconds) {
  return engine::AudioClip::Create("voice", static_cast<int>(seconds * 8000), 1, 8000);
}

::dialogueDatas Line(std::string text, bool isFinal, std::string label = {}, float voiceSeconds = 0) {
  ::dialogueDatas d;
  d.chraterName = "Supervisor";
  d.chracterDilougeText = std::move(text);
  d.onCloseButtonText = std::move(label);
  d.isFinal = isFinal;
  // Zero seconds leaves the clip unset, which is how a test asks for a line without a voice.
  if (voiceSeconds > 0) d.chracterDilouge = Voice(voiceSeconds);
  return d;
}

// A player with its box, widgets and two station speakers.
class DialogueBox : public testing_support::EngineTest {
 protected:
  // Player may be any component with the dialogue fields used here, so both players get the same
  // widgets. Call it once per test: a second call would redirect box_, button_ and label_ to the
  // new player and add its speakers to the old ones.
  template <class Player>
  Player* Make() {
    GameObject* holder = GameObject::Create("Dialogue");
    holder->SetActive(false);  // scene data first: the fields are set before Awake
    auto* p = holder->AddComponent<Player>();
    box_ = GameObject::Create("Box", holder->transform());
    // The box starts closed, so finding it active later means that something opened it.
    box_->SetActive(false);
    p->dialogueScreen = box_;
    auto* voice = holder->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    p->characterAudio = voice;
    p->characterName = GameObject::Create("Name", box_->transform())->AddComponent<engine::Text>();
    p->characterDialogue = GameObject::Create("Text", box_->transform())->AddComponent<engine::Text>();
    p->characterIcon = GameObject::Create("Portrait", box_->transform())->AddComponent<engine::Image>();
    GameObject* button = GameObject::Create("Next", box_->transform());
    button_ = button->AddComponent<engine::Button>();
    p->next = button_;
    label_ = GameObject::Create("Label", button->transform())->AddComponent<engine::Text>();
    p->nextButtonText = label_;
    for (int i = 0; i < 2; ++i) {
      // The speakers stand outside the player's object and keep their default volume of 1, the
      // value against which a turned-down announcement is measured.
      auto* speaker = GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
      speakers_.push_back(speaker);
      p->stationAnnouncementSources.push_back(speaker);
    }
    // Activating the holder comes last, when each field is set, and one frame runs before the test
    // gets the player.
    holder->SetActive(true);
    Step();
    return p;
  }

  // Reads the button's own flag, so the answer does not depend on whether the box around it is
  // open.
  bool ButtonShown() const { return button_->gameObject()->activeSelf(); }
  // Invokes the click event directly, without canvas or pointer. It would fire for a hidden button
  // too, so a test that cares must check ButtonShown itself.
  void Press() { button_->onClick.Invoke(); }

  GameObject* box_ = nullptr;
  engine::Button* button_ = nullptr;
  engine::Text* label_ = nullptr;
  std::vector<engine::AudioSource*> speakers_;
};

// Only an empty label on a line that is not final falls back to "Next"; an empty label on a final
// line stays blank. One player shows all four lines, so each must replace the label left by the
// one before.
TEST_F(DialogueBox, ButtonLabelFollowsTheLinesKindAndText) {
  struct Case {
    const char* name;
    bool isFinal;
    const char* label;
    const char* shown;
  } cases[] = {
      {"final, empty", true, "", ""},
      {"not final, empty", false, "", "Next"},
      {"final, labelled", true, "Close", "Close"},
      {"not final, labelled", false, "Go On", "Go On"},
  };
  auto* player = Make<WashingPlant>();
  for (const Case& c : cases) {
    player->StartDialogue(Line("text", c.isFinal, c.label));
    EXPECT_EQ(label_->text, c.shown) << c.name;
  }
}

// The voice decides, not the typing: the text is typed in 0.9 s, the button waits for the
// 2 s voice; a line without a voice shows its button at once.
TEST_F(DialogueBox, ButtonWaitsForTheVoiceNotForTheTyping) {
  auto* player = Make<WashingPlant>();
  player->StartDialogue(Line("Welcome to the plant", false, "", 2.0f));
  EXPECT_TRUE(box_->activeSelf());
  EXPECT_FALSE(ButtonShown());
  // At 1.2 seconds the typing is over but the voice is not. The second wait brings the total to
  // 2.2 seconds, just past the voice's end.
  RunFor(1.2);
  EXPECT_EQ(player->characterDialogue->text, "Welcome to the plant");
  EXPECT_EQ(player->characterName->text, "Supervisor");
  EXPECT_FALSE(ButtonShown());
  RunFor(1.0);
  EXPECT_TRUE(ButtonShown());

  // The button is still visible from the previous line here, and this line has no clip to wait
  // for.
  player->StartDialogue(Line("silent", false));
  Step(2);
  EXPECT_TRUE(ButtonShown());
}

// A non-final line runs its event and stays open; a final one runs its event and closes, also
// when its event already closed the box (a flip would open it again).
TEST_F(DialogueBox, FinalLineClosesTheBoxAfterItsEvent) {
  auto* player = Make<WashingPlant>();
  int ran = 0;
  player->dialogueDatas.push_back(Line("first", false));
  // The line is fetched with back() after each push, because growing the vector may move its
  // elements and would leave an older reference dangling.
  player->dialogueDatas.back().onNextButtonClick.AddPersistentListener([&] { ++ran; });
  player->dialogueDatas.push_back(Line("last", true, "Done"));
  player->dialogueDatas.back().onNextButtonClick.AddPersistentListener([&] {
    ++ran;
    // Closes the box from inside the event, so the player's own closing afterwards meets a box
    // that is already shut.
    player->ToggleDialogueScreen();
  });

  ASSERT_TRUE(player->PlayDialogue(0));
  Step(2);
  Press();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(box_->activeSelf());
  ASSERT_TRUE(player->PlayDialogue(1));
  Step(2);
  Press();
  // A count of 2 also proves that the first line's event is no longer attached to the button;
  // otherwise this press would have brought it to 3.
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(box_->activeSelf());
}

TEST_F(DialogueBox, LineOutsideTheListIsRefused) {
  auto* player = Make<WashingPlant>();
  player->dialogueDatas.push_back(Line("only", true));
  // With one line in the list, 0 is the only valid id: -1 lies below it, 1 is the first past the
  // end and 14 is far outside.
  for (int id : {-1, 1, 14}) {
    EXPECT_FALSE(player->PlayDialogue(id)) << id;
    EXPECT_FALSE(box_->activeSelf()) << id;
  }
  EXPECT_TRUE(log_->Contains("[WashingPlant] No dialogue line 14: the scene has 1"));
}

// The driving scene's player turns the station speakers down with its first line, for good;
// its pantograph line plays once, whatever the later pantograph moves.
TEST_F(DialogueBox, DilougePlaysThePantographLineOnceAndKeepsTheAnnouncementsDown) {
  auto* player = Make<Dilouge>();
  ASSERT_EQ(Dilouge::instance.get(), player);
  player->dialogueDatas.push_back(Line("zero", false));
  player->dialogueDatas.push_back(Line("pantograph up", true));
  // Points at the second line, so that playing the first by mistake would show "zero".
  player->onPantoConnectDilougeIndex = 1;

  player->onPantographConnected(PantographState::FrontPanto);
  EXPECT_EQ(player->characterAudio->clip, nullptr);
  RunFor(1);
  EXPECT_EQ(player->characterDialogue->text, "pantograph up");
  EXPECT_TRUE(player->isConnected);
  for (auto* s : speakers_) EXPECT_FLOAT_EQ(s->volume, 0.03f);

  // Another line goes in between so that a repeat would be noticed: if the pantograph line played
  // again, its text would replace "zero".
  player->PlayDialogue(0);
  RunFor(1);
  player->onPantographConnected(PantographState::RearPanto);
  RunFor(1);
  EXPECT_EQ(player->characterDialogue->text, "zero") << "the second pantograph move plays nothing";
  for (auto* s : speakers_) EXPECT_FLOAT_EQ(s->volume, 0.03f);
}

// Lowering the announcements belongs to the driving scene's player, not to what both players
// share, so here the speakers stay at full volume.
TEST_F(DialogueBox, WashingPlantLeavesTheAnnouncementsAlone) {
  auto* player = Make<WashingPlant>();
  player->StartDialogue(Line("wash", true));
  for (auto* s : speakers_) EXPECT_FLOAT_EQ(s->volume, 1.0f);
}

// --- The mission starter ---

class MissionStart : public DialogueBox {
 protected:
  // The mission choice lives in static fields that outlast the test, so it is reset here to keep a
  // chosen mission from leaking into the next one.
  void TearDown() override { TrainSelector::RestoreDefaults(); }

  // Builds the controller while inactive, with its missions hidden and the engine start shown, so
  // each change a test sees comes from the controller. TrainSelector must be set before the call,
  // because activation at the end lets the controller start.
  MissionController* MakeController(int missions) {
    GameObject* go = GameObject::Create("MissionController");
    go->SetActive(false);
    auto* c = go->AddComponent<MissionController>();
    engineStart_ = GameObject::Create("EngineStart");
    c->EngineStart = engineStart_;
    for (int i = 0; i < missions; ++i) {
      GameObject* m = GameObject::Create(engine::Str("Mission ", i));
      m->SetActive(false);
      missions_.push_back(m);
      c->mission.push_back(m);
    }
    // Subscribes before the controller is activated, so a raise during its start is caught as
    // well. The handler also checks that each raise passes false.
    sub_ = MissionController::OnDontShowDetails.Subscribe([this](const std::string& text, bool show) {
      raised_.push_back(text);
      EXPECT_FALSE(show);
    });
    go->SetActive(true);
    return c;
  }

  GameObject* engineStart_ = nullptr;
  std::vector<GameObject*> missions_;
  std::vector<std::string> raised_;
  // Members are destroyed in reverse order, so this handle goes before raised_, the vector its
  // handler writes to.
  engine::Subscription sub_;
};

TEST_F(MissionStart, WithoutAMissionNothingHappens) {
  auto* lines = Make<Dilouge>();
  lines->dialogueDatas.push_back(Line("mission line", true));
  TrainSelector::Mission = false;
  MakeController(2);
  // Three seconds is longer than the mission line's delay, so a line that was merely late would
  // still be caught.
  RunFor(3);
  EXPECT_TRUE(raised_.empty());
  EXPECT_TRUE(engineStart_->activeSelf());
  EXPECT_FALSE(box_->activeSelf());
}

TEST_F(MissionStart, ChosenMissionOpensThenItsFirstLinePlaysAfterTheDelay) {
  auto* lines = Make<Dilouge>();
  lines->dialogueDatas.push_back(Line("mission line", true));
  TrainSelector::Mission = true;
  // The index counts from 0, so 1 picks the second mission and the first must stay hidden.
  TrainSelector::MissionsIndex = 1;
  MakeController(2);
  // Two frames are enough for the mission to open but not for the delayed line, which separates
  // the two stages.
  Step(2);
  EXPECT_FALSE(engineStart_->activeSelf());
  EXPECT_FALSE(missions_[0]->activeSelf());
  EXPECT_TRUE(missions_[1]->activeSelf());
  EXPECT_FALSE(box_->activeSelf());
  EXPECT_TRUE(raised_.empty());
  RunFor(2.0);
  EXPECT_TRUE(box_->activeSelf());
  ASSERT_EQ(raised_.size(), 1u);
  EXPECT_EQ(raised_[0], "N/A");
}

// Index 5 with two missions opens neither, and the event comes within two frames instead of after
// the delay. No dialogue player is needed for this path.
TEST_F(MissionStart, MissionIndexPastTheListRaisesAtOnce) {
  TrainSelector::Mission = true;
  TrainSelector::MissionsIndex = 5;
  MakeController(2);
  Step(2);
  ASSERT_EQ(raised_.size(), 1u);
  EXPECT_FALSE(missions_[0]->activeSelf());
  EXPECT_FALSE(missions_[1]->activeSelf());
}

// --- The washing plant's viewpoints ---

TEST_F(DialogueBox, ViewpointButtonCyclesThroughEveryViewpointAndWraps) {
  GameObject* camObject = GameObject::Create("PlantCamera");
  auto* cam = camObject->AddComponent<engine::Camera>();
  auto* views = camObject->AddComponent<AutomaticWashingPlantCameraController>();
  views->mainCamera = cam;
  for (int i = 0; i < 3; ++i) {
    GameObject* v = GameObject::Create(engine::Str("View ", i));
    // The viewpoints sit at x = 10, 20 and 30, so the camera's x alone tells which one it reached.
    v->transform()->SetPosition({static_cast<float>(10 * (i + 1)), 5, 0});
    views->cameraAngles.push_back(v);
  }
  Step();
  EXPECT_EQ(views->totalCameraAngles, 3);
  // currentIndex names the viewpoint the next call will show: Cam moves there and then advances
  // it. The third call goes to x = 30 and sets the index back to 0, so the fourth returns to x =
  // 10.
  for (int expected : {0, 1, 2, 0}) {
    EXPECT_EQ(views->currentIndex, expected);
    views->Cam();
    RunFor(1.0);
    EXPECT_FLOAT_EQ(camObject->transform()->position().x, static_cast<float>(10 * (expected + 1)));
  }
  EXPECT_TRUE(log_->Contains("Current locomotive is null."));
  // The loop has run about four seconds of frames by now, so a warning on each frame would give a
  // far higher count.
  EXPECT_EQ(log_->Count("Current locomotive is null."), 1) << "warned once, not every frame";

  views->cameraAngles.clear();
  // The count is a field of its own, so it is emptied together with the list.
  views->totalCameraAngles = 0;
  views->Cam();
  EXPECT_TRUE(log_->Contains("No camera angles assigned."));
}

}  // namespace

// --- The washing plant in a scene without a train ---

// Without TrainManager nothing reaches into a missing locomotive: the bay sees no stop, the
// screen set-up still swaps the cameras behind its fade.
TEST_F(DialogueBox, WashingPlantWithoutATrainOnlyWaits) {
  auto* bay = GameObject::Create("Bay")->AddComponent<WashingPlantTrigger>();
  GameObject* driveCamera = GameObject::Create("Drive Camera");
  GameObject* plantCamera = GameObject::Create("Plant Camera");
  // The two cameras start in opposite states, so the swap can be checked on both.
  plantCamera->SetActive(false);
  bay->Cameras.push_back(driveCamera);
  bay->mainCamera = plantCamera;
  GameObject* loco = GameObject::Create("Loco");
  // The tag and the collider pose as a locomotive, which leaves the train itself as the missing
  // piece.
  loco->tag = "Loco";
  auto* collider = loco->AddComponent<engine::BoxCollider>();

  // Called directly, so the check needs no physics contact.
  bay->OnTriggerStay(collider);
  EXPECT_FALSE(bay->isStopped);
  bay->SetupWashingPlantScreen();
  // Gives the fade time to reach the point where the cameras are swapped.
  RunFor(1.2);
  EXPECT_FALSE(driveCamera->activeSelf());
  EXPECT_TRUE(plantCamera->activeSelf());
}

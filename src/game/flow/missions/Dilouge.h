// The mission character's dialogue box: a portrait, a name, a line typed out while its voice
// clip plays, and one button that appears once the voice has finished.
//
//   Dilouge       the driving scene's player (one per scene, `instance`): it plays line
//                 `onPantoConnectDilougeIndex` at the first pantograph move, and its first line
//                 turns the station announcements down to 0.03 for the rest of the scene.
//   WashingPlant  the washing-plant scene's player: line 0 at the scene's start; it never touches
//                 the announcements and makes the drive start without the start-up pantograph
//                 panel (its line 0 hands the player the first pantograph move).
//
// A line index outside the scene's lines is refused with an error log. A final line's button
// runs the line's event and then hides the box (hides, never flips: the event may already have
// hidden it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/driving/train/TrainTypes.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

// One authored line.
struct dialogueDatas {
  std::string chraterName;
  std::string chracterDilougeText;
  std::string onCloseButtonText;  // the button's label; empty on a non-final line reads "Next"
  std::shared_ptr<engine::Sprite> chracterIcon;
  std::shared_ptr<engine::AudioClip> chracterDilouge;  // the voice; none shows the button at once
  bool isFinal = false;
  engine::SceneEvent<> onNextButtonClick;
};

// What both players share: the lines and the box's widgets, and playing a line.
class DialoguePlayer : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::vector<::dialogueDatas> dialogueDatas;
  engine::Ref<engine::GameObject> dialogueScreen;
  std::vector<engine::Ref<engine::AudioSource>> stationAnnouncementSources;
  engine::Ref<engine::Image> characterIcon;
  engine::Ref<engine::AudioSource> characterAudio;
  engine::Ref<engine::Text> characterName;
  engine::Ref<engine::Text> characterDialogue;
  engine::Ref<engine::Button> next;
  engine::Ref<engine::Text> nextButtonText;

  static constexpr float kNameTypingTime = 0.5f;
  static constexpr float kTextTypingTime = 0.9f;

  // Plays line `id`; false (and an error log) when the scene has no such line.
  bool PlayDialogue(int id);
  virtual void StartDialogue(const ::dialogueDatas& data);
  void ToggleDialogueScreen();
  void ToggleDialogueBox() { ToggleDialogueScreen(); }
  void OnNextButtonClicked(const ::dialogueDatas& data);

 protected:
  virtual const char* LogName() const = 0;
  void ShowLine(const ::dialogueDatas& data);

 private:
  engine::Routine ShowButtonAfterVoice();
};

class Dilouge : public DialoguePlayer {
 public:
  static constexpr float kAnnouncementVolume = 0.03f;

  int onPantoConnectDilougeIndex = 0;
  bool isConnected = false;

  // The scene's player; empty once it is destroyed.
  static engine::Ref<Dilouge> instance;

  void StartDialogue(const ::dialogueDatas& data) override;
  void DecreaseStationVolume(float audioSfxRate);
  void onPantographConnected(PantographState state);

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 protected:
  const char* LogName() const override { return "Dilouge"; }

 private:
  engine::Subscription pantograph_;
  bool duplicate_ = false;
};

class WashingPlant : public DialoguePlayer {
 public:
  void Awake() override;
  void Start() override;

 protected:
  const char* LogName() const override { return "WashingPlant"; }
};

// Kept for the scene data; it has no behaviour.
class DilougeController : public engine::Component {};

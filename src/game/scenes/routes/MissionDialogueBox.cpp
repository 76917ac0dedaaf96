/*
 * Builds the widgets of the mission dialogue box and makes the clips that stand for its voices.
 * The widgets are created under the canvas and handed to the player one by one, while the sound
 * source sits on the separate holder object. The box and its button start hidden, and showing them
 * is left to the player.
 */
#include "game/scenes/routes/MissionDialogueBox.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/missions/Dilouge.h"

using namespace engine;

namespace game::routes {

namespace ui = engine::ui;

namespace {
const Color kBox{0.08f, 0.1f, 0.14f, 0.92f};
const Color kPortrait{0.55f, 0.45f, 0.3f, 1};
const Color kNext{0.2f, 0.55f, 0.3f, 1};
constexpr int kVoiceRate = 8000;  // Hz: enough for a silent stand-in
}  // namespace

void BuildMissionDialogueWidgets(GameObject* canvas, GameObject* holder, DialoguePlayer* player) {
  // On the holder rather than in the box, so that hiding the box does not switch the voice off
  // with it.
  auto* voice = holder->AddComponent<AudioSource>();
  voice->playOnAwake = false;
  player->characterAudio = voice;

  GameObject* area = ui::MakeRect("Dialogue", canvas, {.stretch = true});
  GameObject* box = ui::MakeImage("Box", area, {.anchor = ui::kBottom, .pos = {0, 190}, .size = {1500, 320}}, {.color = kBox})
                        ->gameObject();
  player->characterIcon =
      ui::MakeImage("Portrait", box, {.anchor = ui::kLeft, .pos = {150, 0}, .size = {220, 260}}, {.color = kPortrait});
  player->characterName = ui::MakeLabel("Name", box, {.anchor = ui::kTopLeft, .pivot = ui::kTopLeft, .pos = {300, -20}, .size = {900, 60}},
                                        {.fontSize = 38, .alignment = TextAnchor::MiddleLeft, .fontStyle = FontStyle::Bold});
  player->characterDialogue = ui::MakeLabel("Text", box, {.anchor = ui::kTopLeft, .pivot = ui::kTopLeft, .pos = {300, -90}, .size = {1150, 150}},
                                            {.fontSize = 32, .alignment = TextAnchor::UpperLeft});
  Button* next = ui::MakeButton("NextButton", box, {.anchor = ui::kBottomRight, .pos = {-200, 55}, .size = {340, 80}},
                                {.caption = "Next", .color = kNext, .fontSize = 32});
  // Hidden by itself as well, so showing the box does not show the button.
  next->gameObject()->SetActive(false);
  player->next = next;
  player->nextButtonText = ui::CaptionOf(next);
  box->SetActive(false);
  player->dialogueScreen = box;
}

std::shared_ptr<AudioClip> MissionVoice(const std::string& name, float seconds) {
  // Cut to whole samples and never fewer than one: 2.5 s gives 20000, while 0 or a negative length
  // still gives a one-sample clip.
  int samples = std::max(1, static_cast<int>(seconds * kVoiceRate));
  return AudioClip::Create(name, samples, 1, kVoiceRate);
}

}  // namespace game::routes

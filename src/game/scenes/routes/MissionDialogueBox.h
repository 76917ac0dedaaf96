// The mission character's dialogue box on a driving screen, as scene data:
//   "<name>"              a root object made now, holding the player (Dilouge or
//                         WashingPlant) and the voice's AudioSource: made after the driving
//                         controls, so the player's creation finds TrainUiController::Instance
//   "Canvas/Dialogue/Box" the box (hidden): "Portrait", "Name", "Text", "NextButton" (label
//                         "NextButton/Text")
// Voices are silent clips of a line's length until the lines are recorded: the button still
// waits for the voice to end.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class AudioClip;
}
class DialoguePlayer;

namespace game::routes {

// Builds the box under `canvas` and hands its widgets (and a voice source on `holder`) to
// `player`.
void BuildMissionDialogueWidgets(engine::GameObject* canvas, engine::GameObject* holder, DialoguePlayer* player);

template <class Player>
Player* BuildMissionDialogueBox(const std::string& name, engine::GameObject* canvas) {
  engine::GameObject* holder = engine::GameObject::Create(name);
  auto* player = holder->AddComponent<Player>();
  BuildMissionDialogueWidgets(canvas, holder, player);
  return player;
}

// A silent voice of `seconds`.
std::shared_ptr<engine::AudioClip> MissionVoice(const std::string& name, float seconds);

}  // namespace game::routes

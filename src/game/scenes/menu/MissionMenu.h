// The home menu's mission cards, built into the menu scene's MissionScreen (the home menu's
// Home/Modes/MissionsButton opens it):
//   Canvas/MissionScreen/Missions                   MissionSelection
//     Decoupling, Shunting, WashingPlant            the three cards, each with Title, Text
//                                                   and its PlayButton
// Decoupling and shunting answer with the "Mission Locked" dialog; the washing plant's
// PlayButton asks for the rewarded ad and then drives "AutoMaticWaterPlant".
#pragma once

namespace engine {
class GameObject;
}

namespace game {

void BuildMissionMenu(engine::GameObject* canvas);

}  // namespace game

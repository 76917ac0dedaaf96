// The custom-mode selection screen of the menu scene "UI": the chosen train's pictures, the
// locomotive and coach lists (two screens of the home menu's stack) with the owned store
// liveries above each list, the weather picker, the night-lamps switch and the play button.
// It fills the home menu's container Canvas/CustomMode/CustomModeScreen. Paths scripts press:
//   CustomModeSelection                         CustomModeSelectionController, DlcLoader, WeatherUi
//   CustomMode/CustomModeScreen/LocomotiveButton   opens the locomotive list
//   CustomMode/CustomModeScreen/CoachButton        opens the coach list
//   CustomMode/CustomModeScreen/WeatherButton      opens the weather panel
//   CustomMode/CustomModeScreen/WeatherPanel/<Weather>   picks a weather ("Clear", "Rain", ...)
//   CustomMode/CustomModeScreen/NightLampsButton   night lamps on for the coming drives
//   CustomMode/CustomModeScreen/PlayButton         prepares the train and starts the ride
//   LocomotiveList/Locomotives/<Name>           a locomotive entry ("WAP_P7", "WAP7_FORTUNE")
//   LocomotiveList/Liveries                     the owned locomotive liveries, newest first
//   CoachList/Coaches/<Name>                    a coach rake ("ICF_BLUE", "RAJDHANI")
//   CoachList/Liveries                          the owned coach liveries
// (all under Canvas). An entry's "Lock" child shows while it is locked.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds the selection screen under the menu canvas; call it after BuildHomeMenu.
void BuildSelectionScreen(engine::GameObject* canvas);

}  // namespace game

// The shunting mission of a route layout with the volumes "shuntingStop", "shuntingBufferStop"
// and "shuntingCoupling" (assets/routes/ShuntingYard.json). Such a scene is always a custom-mode
// drive (the shunting pieces work on customModeModules' train), and carries, as scene data:
//
//   "Shunter"                   the yard's diesel shunter (a custom-mode locomotive with its own
//                               controls), standing on track 5 until the swap
//   "ShuntingMission"           mission entry 0 of MissionController (off until a mission
//                               starts): it switches on the three zones and "Canvas/Shunting"
//   "Volumes/<stop>"            ShuntingManager (the stop zone on the approach)
//   "Volumes/<buffer stop>"     ShuntingTrigger (the buffer-stop zone at the end of siding 4)
//   "Volumes/<coupling>"        ShuntCoupller (the coupling point at the rake's head)
//   "Canvas/Shunting"           "StopMarker", "BufferMarker" (blinking), "DecoupleButton"
//                               (hidden until the train stands in siding 4), "Reverser"
//                               (the shunter's throttle panel and its -15..0 slider, hidden)
//   "Canvas/ShuntingFade"       the black screen of the re-placing and the coupling
//   "ShuntingDialogue"          the supervisor's lines (Dilouge); box "Canvas/Dialogue/Box"
//
// The lines and what their buttons do:
//   0          at the mission's start; "Raise Pantograph": the start-up panel's pantograph move
//   1..5       at the first pantograph connection: the briefing, ending in "Drive"
//   6          standing in the stop zone; "Into Siding": the exit allowed, the train re-placed
//              on siding 4 behind the black screen, then the decouple button
//   7          the rake uncoupled: drive on to the buffer stop
//   8..12      standing in the buffer-stop zone (controls hidden, brakes set); "Take Shunter":
//              the swap, which plays 13
//   13         "Start Engine": the shunter started on the reverser; back it onto the rake
//   14         coupled; "Finish": the mission's result "MISSION COMPLETE"
#pragma once

namespace game::routes {

struct RouteSceneObjects;
}
class MissionController;

namespace game::routes {

// True when the layout has none of the shunting volumes. Otherwise builds the mission into the
// scene (making it a custom-mode drive when the menus did not) and registers it as `starter`'s
// mission 0; false, with an error logged, when a volume or the driving screen is missing.
bool BuildShuntingMission(RouteSceneObjects& o, MissionController* starter);

// Whether the layout has any of the shunting volumes.
bool HasShuntingVolumes(const RouteSceneObjects& o);

}  // namespace game::routes

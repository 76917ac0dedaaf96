// The custom-mode drive of a route scene: when the menus chose a custom-mode ride
// (customModeModules::customModeDrive, put back to false as the scene builds), the route scene
// carries customMode instead of TrainManager. The career train's manager, controls, start-up panel and camera rig are built
// as usual and switched off; in their place, as scene data:
//
//   "CustomMode"                  customMode with every custom-mode vehicle template
//                                 (CustomModeTemplates.h) and GameStoreTrainSetup
//   "CustomDrivingControls"       the kit's throttle panel of this train
//   the camera switcher           CustomCameraStep.h, over the rig's cameras
//   "Canvas/EngineStart"          shown until the first pantograph connection:
//                                 "PantographButton"
//   "Canvas/CustomControls"       hidden until then: "PantographButton", "Flasher",
//                                 "MarkerLight", "HeadLight", "Horn", "Brake" (held),
//                                 "Throttle" (slider 0..150, target speed), "SpeedBacking",
//                                 "Speed", and the pause menu's "PauseButton" (the pause menu
//                                 and photo mode hide and show this group)
//
// The train is the one the hand-off record holds (TrainSelector: locomotive, coach type,
// end-of-train type, coach count), written into the stored custom-mode choices that customMode
// reads; its liveries are TrainSelector's texture maps. The object paths are those input
// scripts press (assets/scripts/README.md).
#pragma once

namespace game::routes {

struct RouteSceneObjects;

// Registers the custom-mode vehicle templates and the "CustomMode" build step.
void RegisterCustomModeStep();

// The step itself: builds the custom-mode drive into a route scene under construction.
void BuildCustomModeDrive(RouteSceneObjects& o);

}  // namespace game::routes

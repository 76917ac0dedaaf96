// The route build step of the mission pieces.
//
// Every route scene gets "MissionController" (no mission objects; the engine-start panel is
// the driving screen's "Canvas/StartUp"). A layout with the washing plant's volumes (kinds
// "washingPlantSensor", "washingPlantStop", "missionComplete") gets the plant:
//
//   "Volumes/<sensor>"       WashingPlantSensor
//   "Volumes/<stop>"         WashingPlantTrigger
//   "Volumes/<complete>"     MissionComplete
//   "WashingPlant"           the plant: "Brush i" (animators, bool "ToggleBrushes"), "Water i"
//                            (off until the plant starts), its running sound, and
//                            "PlantCamera" (AutomaticWashingPlantCameraController, off; its
//                            viewpoints are the layout's camera nodes)
//   "Canvas/Dialogue"        the character's dialogue box (WashingPlant on "Canvas/Dialogue"):
//                            "Box/{Portrait, Name, Text, NextButton}", hidden
//   "Canvas/WashingPlantCameraButton"   the viewpoint button, shown once the plant starts
//   "Canvas/WashingPlantFade"          the black screen of the camera hand-over
//
// The plant's lines: line 0 at the start, whose button ("Raise Pantograph") makes the first
// pantograph move and hands the view to the plant's camera; line 1 when the train stands in
// the plant, whose button ("Drive Out") gives the driving controls back.
#pragma once

namespace game::routes {

void RegisterMissionStep();

}  // namespace game::routes

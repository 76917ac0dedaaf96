// The vehicle templates of the custom-mode drive, registered as resources
// "CustomMode_Locomotive_<Type>", "CustomMode_Coach_<Type>" and "CustomMode_EOG_<Type>". Each is
// the built-in vehicle of that type (TrainTemplates.h: same body, shared materials, lamps and
// mounts) with what the custom-mode assembly asks of it besides:
//  - locomotives: the custom-mode LocomotiveController (both pantographs on electric classes,
//    a "HeadLights" lamp, the cab mounts as menu entries Cabin, Driver, Side and Front, the
//    trackside camera controller, the shared lamp materials), the older engine sound
//    (LocomotiveAudioController) and a "CustomHorn" that the kit's horn sounds;
//  - the second locomotive of a double-headed train, "CustomMode_SecondLocomotive_<Type>":
//    the same locomotive coupled as a wagon, its own traction off and its "Loco" tag dropped;
//  - coaches and end-of-train vehicles: the door and rear camera mounts "doorview",
//    "doorviewR" and "reverse".
// The custom-mode lists of a route scene name them in enum order, so a list index is the
// type's number (coaches and end-of-train vehicles without their NONE).
#pragma once

#include <string>

#include "game/driving/custommode/CustomModeHolders.h"
#include "game/driving/train/LocomotiveModel.h"

namespace game::routes {

std::string CustomModeLocomotiveTemplateName(LocomotiveType type);
std::string CustomModeSecondLocomotiveTemplateName(LocomotiveType type);
std::string CustomModeCoachTemplateName(kestovarstudio::Trains::Coach::CoachType type);
std::string CustomModeEOGTemplateName(kestovarstudio::Trains::Coach::EOGType type);

// Registers the custom-mode templates over the built-in ones (RegisterTrainTemplates first).
void RegisterCustomModeTemplates();

// The scene lists of customMode: every locomotive, coach and generator car, in enum order.
std::vector<kestovarstudio::custommode::Controllers::Locomotives> CustomModeLocomotiveList();
std::vector<kestovarstudio::custommode::Controllers::Coaches> CustomModeCoachList();
std::vector<kestovarstudio::custommode::Controllers::GeneratorCar> CustomModeGeneratorCarList();

}  // namespace game::routes

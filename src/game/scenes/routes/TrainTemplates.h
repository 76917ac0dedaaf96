// The built-in vehicle templates: a locomotive for every LocomotiveType, a coach for every
// CoachType and an end-of-train vehicle for every EOGType (none values excepted), registered
// as resources "Locomotive_<Type>", "Coach_<Type>" and "EOG_<Type>". Each carries its kit
// component, a box collider (tagged "Loco" on locomotives), its part registry and renderers
// whose materials every instance shares.
//
// Materials are made per route scene: a route scene build calls ResetTrainMaterials, so a
// livery dressed onto the shared materials in one drive never shows in the next.
#pragma once

#include <memory>
#include <string>

#include "game/driving/train/LocomotiveModel.h"

namespace engine {
class Material;
}

namespace game::routes {

std::string LocomotiveTemplateName(LocomotiveType type);
std::string CoachTemplateName(kestovarstudio::Trains::Coach::CoachType type);
std::string EOGTemplateName(kestovarstudio::Trains::Coach::EOGType type);

// Registers every vehicle template (safe to call again).
void RegisterTrainTemplates();

// Fresh default materials for the next scene's vehicles.
void ResetTrainMaterials();
// The shared material `name` of the current material set (made with its default look on
// first use).
std::shared_ptr<engine::Material> TrainMaterial(const std::string& name);

// Catalogue models over the templates, as a route scene lists them; their texture models
// name the same shared materials the templates' renderers use.
std::shared_ptr<LocomotiveModel> MakeLocomotiveModel(LocomotiveType type);
std::shared_ptr<kestovarstudio::Trains::Coach::CoachModel> MakeCoachModel(kestovarstudio::Trains::Coach::CoachType type);
std::shared_ptr<kestovarstudio::Trains::Coach::CoachModel> MakeEOGModel(kestovarstudio::Trains::Coach::EOGType type);
// Every locomotive, coach and end-of-train model, in enum order.
LocomotiveModelList AllLocomotiveModels();
CoachModelList AllCoachModels();

}  // namespace game::routes

/*
 * Each overload maps an enum value to a string literal, which the caller may keep and must not
 * free. A number with no matching member, possible because saved records keep unknown values,
 * falls past the switch and gives "?".
 */
#include "game/driving/train/TrainTypes.h"

namespace TC = kestovarstudio::Trains::Coach;

const char* ToString(LocomotiveType t) {
  // Without a default case, compilers can warn when a new enum member has no name here.
  switch (t) {
    case LocomotiveType::Wap7: return "Wap7";
    case LocomotiveType::Wap5: return "Wap5";
    case LocomotiveType::Wdg: return "Wdg";
    case LocomotiveType::Wdm: return "Wdm";
    case LocomotiveType::Wam4: return "Wam4";
    case LocomotiveType::Wap4: return "Wap4";
    case LocomotiveType::None: return "None";
  }
  return "?";
}

// Takes the namespaced coach enum, not the global one of the same name: 8 gives "LHB_SLP", 9 gives
// "?".
const char* ToString(TC::CoachType t) {
  switch (t) {
    case TC::CoachType::NONE: return "NONE";
    case TC::CoachType::ICF: return "ICF";
    case TC::CoachType::LHB: return "LHB";
    case TC::CoachType::Coal: return "Coal";
    case TC::CoachType::DOUBLE_DECKER: return "DOUBLE_DECKER";
    case TC::CoachType::BCNABMB: return "BCNABMB";
    case TC::CoachType::BOXCAR: return "BOXCAR";
    case TC::CoachType::OILTANKER: return "OILTANKER";
    case TC::CoachType::LHB_SLP: return "LHB_SLP";
  }
  return "?";
}

const char* ToString(TC::EOGType t) {
  switch (t) {
    case TC::EOGType::NONE: return "NONE";
    case TC::EOGType::ICF_SLR: return "ICF_SLR";
    case TC::EOGType::LHB_EOG: return "LHB_EOG";
    case TC::EOGType::ICF_BIHAR_SAMP: return "ICF_BIHAR_SAMP";
    case TC::EOGType::ICF_UTKRISHT: return "ICF_UTKRISHT";
    case TC::EOGType::CABOOSE: return "CABOOSE";
  }
  return "?";
}

const char* ToString(PantographState s) {
  switch (s) {
    case PantographState::NotConnected: return "NotConnected";
    case PantographState::FrontPanto: return "FrontPanto";
    case PantographState::RearPanto: return "RearPanto";
  }
  return "?";
}

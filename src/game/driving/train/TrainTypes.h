// The shared vocabulary of the train: locomotive classes, coach and end-of-train kinds, the
// pantograph state and the livery texture slots. Values are stored and exchanged as numbers
// (record lists, catalogues), so the order of each enum is part of the formats; readers also
// accept the member names below (as written by hand or by a server that sends names).
#pragma once

#include <cstdint>

#include "engine/io/JsonRecord.h"

enum class LocomotiveType : std::int32_t { Wap7 = 0, Wap5 = 1, Wdg = 2, Wdm = 3, Wam4 = 4, Wap4 = 5, None = 6 };
TRAINSIM_JSON_ENUM(LocomotiveType, Wap7, Wap5, Wdg, Wdm, Wam4, Wap4, None)

// The career mode's coarse coach kind (its own train data only).
enum class CoachType : std::int32_t { ICF = 0, LHB = 1, GOODS = 2, None = 3 };
TRAINSIM_JSON_ENUM(CoachType, ICF, LHB, GOODS, None)

namespace kestovarstudio::Trains::Coach {

enum class CoachType : std::int32_t {
  NONE = 0,
  ICF = 1,
  LHB = 2,
  Coal = 3,
  DOUBLE_DECKER = 4,
  BCNABMB = 5,
  BOXCAR = 6,
  OILTANKER = 7,
  LHB_SLP = 8,
};
TRAINSIM_JSON_ENUM(CoachType, NONE, ICF, LHB, Coal, DOUBLE_DECKER, BCNABMB, BOXCAR, OILTANKER, LHB_SLP)

// The end-of-train vehicle that closes both ends of a rake.
enum class EOGType : std::int32_t { NONE = 0, ICF_SLR = 1, LHB_EOG = 2, ICF_BIHAR_SAMP = 3, ICF_UTKRISHT = 4, CABOOSE = 5 };
TRAINSIM_JSON_ENUM(EOGType, NONE, ICF_SLR, LHB_EOG, ICF_BIHAR_SAMP, ICF_UTKRISHT, CABOOSE)

}  // namespace kestovarstudio::Trains::Coach

// Note the value order differs from the cycle's order (NotConnected -> RearPanto -> FrontPanto).
enum class PantographState : std::int32_t { NotConnected = 0, FrontPanto = 1, RearPanto = 2 };
TRAINSIM_JSON_ENUM(PantographState, NotConnected, FrontPanto, RearPanto)

// Which slot of a material a livery texture goes into.
enum class DLCTextureType : std::int32_t { ALBEDO = 0, NORMAL = 1, HEIGHT = 2, ROUGHNESS = 3 };
TRAINSIM_JSON_ENUM(DLCTextureType, ALBEDO, NORMAL, HEIGHT, ROUGHNESS)

// Printable names, for logs and template names.
const char* ToString(LocomotiveType t);
const char* ToString(kestovarstudio::Trains::Coach::CoachType t);
const char* ToString(kestovarstudio::Trains::Coach::EOGType t);
const char* ToString(PantographState s);

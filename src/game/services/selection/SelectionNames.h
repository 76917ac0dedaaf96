// The keys of the selection catalogues. A member's name is also what the unlock dialog shows,
// so the spelling of each member is player-visible. DLC (0) marks an entry made at run time for
// a downloaded livery; the built-in catalogues hold none.
#pragma once

#include <cstdint>
#include <string>

enum class LocomotiveNames : std::int32_t {
  DLC = 0,
  ARMY_LOCO_WAP7 = 1,
  WAP_P7 = 2,
  WAP5_FORTUNE = 3,
  WAP7_VELTOR = 4,
  WAP7_KORDAN = 5,
  WAP7_FORTUNE = 6,
  WAP7_GOEL_TMT = 7,
  WAP7_500D = 8,
  WAP7_TATASTEEL = 9,
  WAP7_MISTAL = 10,
  WAG9 = 11,
  WAP7_AZADI_KA_AMRIT_MAHOTSAV = 12,
  WAP7_TAMILNADU_TOURIST = 13,
  WAP5 = 14,
  WAM4_GREEN = 15,
  WAM4_TATA = 16,
  WAM4_TIGERFACE = 17,
  WAP4 = 18,
  WDM3D_BLUE = 19,
  WDG_GOC = 20,
  WDP4D = 21,
  WDP4D_100_YEARS_CELEBRATION = 22,
  WDG_S6 = 23,
  WAM4 = 24,
  WAP7_TORVE = 25,
  WAP7_JOYEBIKE = 26,
  WAP7_CentuarySuperstar = 27,
  WAP7_AMRITBHARAT = 28,
  WAP7_HALDIRAM = 29,
  WDP4D_ZANTIP = 30,
};

enum class CoachNames : std::int32_t {
  DLC = 0,
  ICF_BLUE = 1,
  OLD_ICF_RAJDHANI = 2,
  OLD_ICF_SHATABDI = 3,
  MAHAMANA = 4,
  UTKRISHT = 5,
  TEJAS = 6,
  PILGRIMAGE = 7,
  RAJDHANI = 8,
  HUMSAFAR = 9,
  MAITREE = 10,
  HYBRID = 11,
  DECCAN_QUEEN = 12,
  ANTHODAYA = 13,
  DURONTO = 14,
  BCACBMB = 15,
  BOXN_HL = 16,
  BOXCAR = 17,
  OIL_TANKER = 18,
  BIHAR_SAMPARK_KRANTI = 19,
  SHATABDI = 20,
  GARIB_RATH = 21,
  DOUBLE_DECKER = 22,
  ICF_JANSHATABDI = 23,
  VANDE_BHARAT = 24,
  LHB = 25,
  ICF_V2 = 26,
  ICF_V3 = 27,
  Bharat_Gaurav = 28,
  LHB_SLP = 29,
};

// How many members each enum has, DLC included: the values run from 0 to count - 1.
inline constexpr int kLocomotiveNameCount = 31;
inline constexpr int kCoachNameCount = 30;

// The member's name ("WAP7_FORTUNE"); a value no member has prints as its number.
std::string ToString(LocomotiveNames name);
std::string ToString(CoachNames name);

/*
 * Turns catalogue keys into text through two tables indexed by enum value. A new member needs its
 * string at the position equal to its value, together with a raised count in the header.
 */
#include "game/services/selection/SelectionNames.h"

namespace {

// Too many strings would not compile, but too few leave null pointers at the end, which must not
// reach std::string.
constexpr const char* kLocomotiveNames[kLocomotiveNameCount] = {
    "DLC",
    "ARMY_LOCO_WAP7",
    "WAP_P7",
    "WAP5_FORTUNE",
    "WAP7_VELTOR",
    "WAP7_KORDAN",
    "WAP7_FORTUNE",
    "WAP7_GOEL_TMT",
    "WAP7_500D",
    "WAP7_TATASTEEL",
    "WAP7_MISTAL",
    "WAG9",
    "WAP7_AZADI_KA_AMRIT_MAHOTSAV",
    "WAP7_TAMILNADU_TOURIST",
    "WAP5",
    "WAM4_GREEN",
    "WAM4_TATA",
    "WAM4_TIGERFACE",
    "WAP4",
    "WDM3D_BLUE",
    "WDG_GOC",
    "WDP4D",
    "WDP4D_100_YEARS_CELEBRATION",
    "WDG_S6",
    "WAM4",
    "WAP7_TORVE",
    "WAP7_JOYEBIKE",
    "WAP7_CentuarySuperstar",
    "WAP7_AMRITBHARAT",
    "WAP7_HALDIRAM",
    "WDP4D_ZANTIP",
};

// Same order as CoachNames: value 25 reads "LHB".
constexpr const char* kCoachNames[kCoachNameCount] = {
    "DLC",
    "ICF_BLUE",
    "OLD_ICF_RAJDHANI",
    "OLD_ICF_SHATABDI",
    "MAHAMANA",
    "UTKRISHT",
    "TEJAS",
    "PILGRIMAGE",
    "RAJDHANI",
    "HUMSAFAR",
    "MAITREE",
    "HYBRID",
    "DECCAN_QUEEN",
    "ANTHODAYA",
    "DURONTO",
    "BCACBMB",
    "BOXN_HL",
    "BOXCAR",
    "OIL_TANKER",
    "BIHAR_SAMPARK_KRANTI",
    "SHATABDI",
    "GARIB_RATH",
    "DOUBLE_DECKER",
    "ICF_JANSHATABDI",
    "VANDE_BHARAT",
    "LHB",
    "ICF_V2",
    "ICF_V3",
    "Bharat_Gaurav",
    "LHB_SLP",
};

}  // namespace

std::string ToString(LocomotiveNames name) {
  const auto i = static_cast<std::int32_t>(name);
  // The value is signed and a cast can hold any number, so both ends are tested: 6 gives
  // "WAP7_FORTUNE", 31 gives "31" and -1 gives "-1".
  if (i >= 0 && i < kLocomotiveNameCount) return kLocomotiveNames[i];
  return std::to_string(i);
}

std::string ToString(CoachNames name) {
  const auto i = static_cast<std::int32_t>(name);
  // The last name is at 29, "LHB_SLP"; 30 prints as "30".
  if (i >= 0 && i < kCoachNameCount) return kCoachNames[i];
  return std::to_string(i);
}

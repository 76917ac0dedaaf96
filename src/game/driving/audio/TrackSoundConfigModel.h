// The track-sound pack's configuration: the text asset "TrackSound" inside the pack, naming for
// each speed band the audio clip (by asset name in the same pack). The keys are the pack
// format's, spelling included; read leniently (a key in another letter case counts, a null
// name reads as empty and so as a clip the pack lacks).
#pragma once

#include <array>
#include <string>

#include "engine/io/JsonRecord.h"

struct TrackSoundConfigModel {
  std::string Zero_Ten;
  std::string Ten_Twenty;
  std::string Twenty_Thirty;
  std::string Thirty_Fourty;
  std::string Fourty_Fifty;
  std::string Fifty_Sixty;
  std::string Sixty_Seventy;
  std::string Seventy_Eighty;
  std::string Eighty_Ninety;
  std::string Ninety_Hundred;
  std::string Hundred_OneTen;
  std::string OneTen_OneTwenty;
  std::string OneTwenty_OneThirty;
  std::string OneThirty_OneForty;
  std::string OneForty_OneFifty;
};

TRAINSIM_JSON_RECORD(TrackSoundConfigModel, Zero_Ten, Ten_Twenty, Twenty_Thirty, Thirty_Fourty, Fourty_Fifty,
                     Fifty_Sixty, Sixty_Seventy, Seventy_Eighty, Eighty_Ninety, Ninety_Hundred, Hundred_OneTen,
                     OneTen_OneTwenty, OneTwenty_OneThirty, OneThirty_OneForty, OneForty_OneFifty)

// The fifteen clip names in band order (above 0 up to 10 first).
inline std::array<const std::string*, 15> BandClipNames(const TrackSoundConfigModel& m) {
  return {&m.Zero_Ten,       &m.Ten_Twenty,     &m.Twenty_Thirty,  &m.Thirty_Fourty,      &m.Fourty_Fifty,
          &m.Fifty_Sixty,    &m.Sixty_Seventy,  &m.Seventy_Eighty, &m.Eighty_Ninety,      &m.Ninety_Hundred,
          &m.Hundred_OneTen, &m.OneTen_OneTwenty, &m.OneTwenty_OneThirty, &m.OneThirty_OneForty, &m.OneForty_OneFifty};
}

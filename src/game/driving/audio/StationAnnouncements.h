// StationAnnouncements: the loudspeakers of a route scene's stations. At creation it asks the
// store manager for the announcement pack applied to this route (the active scene's name,
// compared exactly) and:
//  - with none, every speaker loops `defaultStationAnnouncement`;
//  - with one, it loads the pack's clips (in the bundle's order) into the manager's app-wide
//    clip list and plays them one after another on every speaker at once, over and over; the
//    first speaker alone decides when the next clip starts.
// The clip list is emptied before a pack loads, so a pack that fails to load (missing,
// unreadable, not a plain file name, or without a playable clip) never replays the clips of
// another route's pack: the failure is logged ("Failed to load station announcement bundle.")
// and the speakers loop the default clip, as with no pack applied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/store/GameStore.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class StationAnnouncements : public GameStore {
 public:
  // --- Scene data, in declared order ---
  std::shared_ptr<engine::AudioClip> defaultStationAnnouncement;
  std::vector<engine::Ref<engine::AudioSource>> StationAnnouncementSpeaker;  // the first paces
  engine::RoutineHandle announcementRoutine;

  // (Re)starts the announcement sequence; only one runs at a time.
  void PlayAnnouncements();
  // The endless sequence over the manager's clip list; ends at once (silence) when no pack is
  // loaded, and when no clip of a whole pass could be played.
  engine::Routine StartStationAnnouncement();

  void Awake() override;

 private:
  void LoopDefault();
  void LoadPack(const std::string& bundleName);
  void PackFailed();

  std::string routeName_;  // the active scene's name when this was made
};

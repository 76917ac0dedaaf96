// TrackSoundManager: when the rake is announced (TrainManager::OnCoachSpawn) it loads the
// track-sound pack named by TrainSelector::coachSfxModel and gives its fifteen band clips to
// every vehicle of the rake except the end-of-train vehicles. A pack is applied whole or not at
// all: a pack that is missing, unreadable, without its "TrackSound" text, or naming a clip it
// does not hold leaves every vehicle with the clips of its template.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/core/files/IFileService.h"
#include "game/driving/audio/TrackSoundConfigModel.h"
#include "game/driving/train/CoachService.h"

namespace engine {
class AudioClip;
}

class TrackSoundManager : public engine::Component {
 public:
  using ICoach = kestovarstudio::Trains::Coach::ICoach;
  using ClipMap = IFileService::AssetMap<engine::AudioClip>;
  static constexpr const char* FILE_NAME = "TrackSound";

  void OnCoachSpawn(std::shared_ptr<ICoach> coach);
  engine::Routine LoadTrackSound(std::shared_ptr<ICoach> coach);
  // True when every named clip was found and given to the rake; false changes nothing.
  bool AssignTrackSound(const std::shared_ptr<ICoach>& coach, const ClipMap& clips,
                        const std::optional<TrackSoundConfigModel>& config);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<IFileService> _fileService;
  engine::Subscription coachSpawn_;
};

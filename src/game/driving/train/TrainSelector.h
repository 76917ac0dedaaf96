// TrainSelector: the chosen train, handed from the menus to the route scene in static state.
// It lives for the whole run and is never saved; the last selection holds until the next one.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/driving/train/SfxModels.h"
#include "game/driving/train/TrainTypes.h"

namespace engine {
class Texture2D;
}

// Livery textures keyed by the textures' own names.
using TextureMap = std::map<std::string, std::shared_ptr<engine::Texture2D>>;

class TrainSelector {
 public:
  TrainSelector() = delete;

  // The three texture maps. A setter empties the map it held before (when that map has entries)
  // and then holds the given one, so the previous selection's textures are let go. A null map
  // is taken as a new empty one.
  static std::shared_ptr<TextureMap> LocomotiveTexture();
  static void SetLocomotiveTexture(std::shared_ptr<TextureMap> map);
  static std::shared_ptr<TextureMap> CoachTexture();
  static void SetCoachTexture(std::shared_ptr<TextureMap> map);
  static std::shared_ptr<TextureMap> EogTexture();
  static void SetEogTexture(std::shared_ptr<TextureMap> map);

  static std::shared_ptr<CoachSfxModel> coachSfxModel;  // track-sound pack to use, or null
  static std::shared_ptr<HornSfxModel> hornSfxModel;    // horn pack to use, or null
  static LocomotiveType locomotiveType;
  static kestovarstudio::Trains::Coach::CoachType coachType;
  static kestovarstudio::Trains::Coach::EOGType eogType;  // NONE: no end-of-train vehicles
  static int coachLimit;                                  // coaches in the rake
  static bool Mission;
  static int MissionsIndex;

  // Empties the locomotive and coach maps.
  static void Reset();

  // Puts every member back to its initial value, as at the start of a run (for tests).
  static void RestoreDefaults();

 private:
  static void Replace(std::shared_ptr<TextureMap>& held, std::shared_ptr<TextureMap> next);
  static std::shared_ptr<TextureMap> locomotiveTexture;
  static std::shared_ptr<TextureMap> coachTexture;
  static std::shared_ptr<TextureMap> eogTexture;
};

// Puts the built-in base packs that BaseAudioDB names into the store's bundle folder when the
// boot scene starts, so a drive prepared from the menus finds its base horn and track sound on
// disk and needs no download. A pack already there with the right size is left alone.
#pragma once

#include "engine/core/Component.h"

class BaseSoundPackInstaller : public engine::Component {
 public:
  void Start() override;

  // Writes the base pack of every type BaseAudioDB lists; false when one could not be written
  // (logged with its name).
  static bool InstallBasePacks();
};

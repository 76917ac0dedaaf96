// The game's built-in sounds, synthesised from code on first use (no audio files ship with the
// game): the menu music loop and the short UI sounds. Clips are made once per engine and
// shared; every caller gets the same clip object for a name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/io/AudioClip.h"

namespace engine {

class BuiltInSounds {
 public:
  // "MenuMusic" (an 8 s loop), "ButtonClick", "BackButton", "PopupOpen", "PopupClose",
  // "CoinCredit", "CoinDebit", "MessageAlert". nullptr for any other name.
  static std::shared_ptr<AudioClip> Get(const std::string& name);
  static const std::vector<std::string>& Names();
};

}  // namespace engine

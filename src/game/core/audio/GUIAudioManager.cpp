/*
 * Scans guiAudios for the requested type and reports the first matching entry in the log, with an
 * empty name when it has no clip; a type without an entry logs nothing.
 */
#include "game/core/audio/GUIAudioManager.h"

#include "engine/core/Debug.h"

namespace {
const char* TypeName(GuiAudioType t) {
  switch (t) {
    case GuiAudioType::CoinCollect: return "CoinCollect";
    case GuiAudioType::Background_Music: return "Background_Music";
  }
  return "Unknown";
}
}  // namespace

void GUIAudioManager::PlaySoundEffect(GuiAudioType type) {
  for (const auto& entry : guiAudios)
    if (entry.guiAudioType == type) {
      engine::Debug::Log(engine::Str("gui audio type is ", TypeName(type), " and clip is ",
                                     entry.guiAudioClip ? entry.guiAudioClip->name : ""));
      return;
    }
}

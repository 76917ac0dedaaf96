/*
 * The name is tested before it is joined to the folder, and the file's existence is not checked,
 * so a returned path may name a missing pack.
 */
#include "game/driving/audio/SoundPackPath.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Files.h"

namespace game::driving {

std::optional<std::string> SoundPackPath(const std::string& bundleName) {
  if (!engine::IsPlainFileName(bundleName)) return std::nullopt;
  return (std::filesystem::path(engine::Application::persistentDataPath()) / "KestovarStore" / "KestovarBundle" /
          bundleName)
      .string();
}

}  // namespace game::driving

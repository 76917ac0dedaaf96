#include "game/scenes/boot/BootStore.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/io/Texture2D.h"
#include "game/services/store/GameStoreManager.h"

namespace game {

engine::GameObject* BuildGameStoreManager() {
  auto* go = engine::GameObject::Create("GameStoreManager");
  auto* manager = go->AddComponent<GameStoreManager>();
  // The icon of an owned livery whose cached thumbnail does not decode: a neutral grey tile.
  auto icon = std::make_shared<engine::Texture2D>(64, 64, engine::Color32{96, 96, 96, 255});
  icon->name = "DefaultLiveryIcon";
  manager->defaultTexture = std::move(icon);
  return go;
}

}  // namespace game

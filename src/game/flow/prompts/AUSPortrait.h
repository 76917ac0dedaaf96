// AUSPortrait: the portrait variant of the update prompt. Its version document is one JSON
// object (Appdata); the update button opens the document's own `appUrl`.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/flow/prompts/AUSThemes.h"

namespace engine {
class Button;
class RawImage;
class Text;
}  // namespace engine

// The version document, members read by name (an absent one stays empty).
struct Appdata {
  std::string downloadSize;
  std::string version;
  std::string appUrl;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Appdata, downloadSize, version, appUrl)

class AUSPortrait : public engine::Component {
 public:
  AUSThemes AUS_Themes;
  engine::Ref<engine::RawImage> AUS_Background;
  engine::Ref<engine::Text> AUS_AppName;
  engine::Ref<engine::Text> AUS_Description;
  engine::Ref<engine::Button> AUS_UpdateNow;
  engine::Ref<engine::Button> AUS_CancleNow;
  engine::Ref<engine::GameObject> AUS_BackgroundHolder;
  std::string Serverurl;

  void Start() override;

  void changeThemes();

 private:
  void ShowUpdate(const Appdata& data);
  void HidePanel();
};

// AUSManager: the app-update prompt. At its scene's start it colours its panel, fetches the
// version document at `Serverurl` (plain text "version,sizeMB") and shows the panel when the
// document names another version than the installed one (string inequality: an older
// document still asks). Update opens the store page, cancel only closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/prompts/AUSThemes.h"

namespace engine {
class Button;
class RawImage;
class Text;
class Texture2D;
}  // namespace engine

class AUSManager : public engine::Component {
 public:
  AUSThemes AUS_Themes;
  engine::Ref<engine::RawImage> AUS_Background;
  engine::Ref<engine::Text> AUS_AppName;
  engine::Ref<engine::Text> AUS_DownloadSize;
  engine::Ref<engine::Text> AUS_Description;
  std::shared_ptr<engine::Texture2D> AUS_AppIcon;
  engine::Ref<engine::RawImage> AUS_AppLogo;
  engine::Ref<engine::Button> AUS_UpdateNow;
  engine::Ref<engine::Button> AUS_CancleNow;
  engine::Ref<engine::GameObject> AUS_BackgroundHolder;
  std::string Serverurl;

  void Start() override;

  void changeThemes();

  // The parts of a version document: split at every comma, each part trimmed of white space.
  static std::vector<std::string> SplitVersionText(const std::string& body);

 private:
  engine::Routine CheckVersion(std::string url);
  void ShowUpdate(const std::vector<std::string>& parts);
  void OpenStoreAndHide();
  void HidePanel();
};

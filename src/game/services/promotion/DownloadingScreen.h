// The full-screen popup that covers the menu while the promoted content is fetched and the
// promoted train prepared. Reached through Popup<DownloadingScreen> (template
// "DownloadingScreen").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/core/ui/BasePopup.h"

namespace engine {
class GameObject;
class GraphicRaycaster;
class RawImage;
class Text;
class Texture2D;
}  // namespace engine

class DownloadingScreen : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "DownloadingScreen";
  // Follows every heading (the size tag shrinks the tip).
  static constexpr const char* kTips =
      "\n<size=25>Tips:\nYou can select these locomotive and coaches in your custom mode and drive anytime you want "
      "and download more dlc from dlc store now";

  // --- Scene data, in declared order ---
  engine::Ref<engine::RawImage> backgroundImage;
  engine::Ref<engine::RawImage> poster;
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::GameObject> popup;  // the panel
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;

  // Shows the panel with the banner behind and on the poster, and the heading with the tip.
  void Show(std::shared_ptr<engine::Texture2D> banner, const std::string& headingText);
  // The heading with the tip, nothing else.
  void SetHeading(const std::string& headingText);
  void SetUp() override;
  void Close() override;
  void Close(std::function<void()> onComplete);

  void OnDestroy() override;
};

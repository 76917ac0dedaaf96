// One card of the store's selection screen, and the parts of its download screen. Both are
// filled by GameStoreUi; the card's template is scene data of the store scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class DLCComponent : public engine::Component {
 public:
  // --- Scene data (set by the card template) ---
  engine::Ref<engine::Button> storeItem;  // the whole card is the button
  engine::Ref<engine::RawImage> Icon;
  engine::Ref<engine::Text> Heading;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> statusText;  // "Open" when the bundle is cached, else "Download"
  engine::Ref<engine::Text> size;
};

// The download screen's parts (scene references only).
struct DownloadDlcScreenUi {
  engine::Ref<engine::RawImage> icon;
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> details;
  engine::Ref<engine::Text> downloadBtnText;
  engine::Ref<engine::Button> downloadButton;
};

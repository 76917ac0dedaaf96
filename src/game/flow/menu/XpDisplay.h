// The menu's experience label: the player's stored total ("UserXP"), read each time the label
// is shown. The drive's own XP display (XpManager) counts the points of one drive instead.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class XpDisplay : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<engine::Text> xpText;

  // Writes the stored total with "," between thousands.
  void Refresh();

  void OnEnable() override;
};

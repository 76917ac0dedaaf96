// The message banner: a heading and a text that an animator slides in for a while, with a
// sound and a haptic tick. Messages that arrive while one shows wait in arrival order, each
// shown for its own duration plus the hide animation. Reached through Popup<Message>.
#pragma once

#include <deque>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "game/core/ui/BasePopup.h"

// One waiting message.
struct Messages {
  std::string heading;
  std::string desc;
  float duration = 0;  // seconds
  Messages(std::string heading_, std::string desc_, float duration_)
      : heading(std::move(heading_)), desc(std::move(desc_)), duration(duration_) {}
};

class Message : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "Message";
  // Length of the template's hide animation.
  static constexpr float kHideSeconds = 0.5f;

  // --- Scene data ---
  engine::Ref<engine::Text> alertHeading;
  engine::Ref<engine::Text> alertDesc;
  engine::Ref<engine::AudioSource> alertSfx;
  engine::Ref<engine::Animator> messageAnimator;  // bool "Show"; its hide state plays out on layer 0
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // on while a message shows

  bool isShowing = false;
  std::deque<Messages> messageQueue;
  std::string animationKey;  // set in the template; not read: the parameter is "Show"

  // Shows the banner now, or queues the message while one is showing.
  void Show(const std::string& heading, const std::string& desc, float duration);

  void OnDestroy() override;

 private:
  void ShowMessage(const std::string& heading, const std::string& desc, float duration);
  engine::Routine ShowBanner(float duration);
  bool HideAnimationDone() const;
  float HideWaitLimit() const;  // seconds of game time
};

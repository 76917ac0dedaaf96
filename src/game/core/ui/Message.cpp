#include "game/core/ui/Message.h"

#include <algorithm>

#include "engine/core/Time.h"

#include "game/core/ui/Popup.h"
#include "kits/haptics/Haptics.h"

using namespace engine;

void Message::Show(const std::string& heading, const std::string& desc, float duration) {
  if (!isShowing)
    ShowMessage(heading, desc, duration);
  else
    messageQueue.emplace_back(heading, desc, duration);
}

void Message::ShowMessage(const std::string& heading, const std::string& desc, float duration) {
  isShowing = true;
  if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
  if (alertHeading) alertHeading->text = heading;
  if (alertDesc) alertDesc->text = desc;
  StartRoutine(ShowBanner(duration));
}

Routine Message::ShowBanner(float duration) {
  if (messageAnimator) messageAnimator->SetBool("Show", true);
  if (alertSfx) alertSfx->Play();
  haptics::Haptics::Success();
  co_await WaitForSeconds{duration};

  if (messageAnimator) messageAnimator->SetBool("Show", false);
  // The animator takes "Show" false in its next Update, which runs before this loop first
  // checks, so the check sees the hide state rather than the finished show state. (A plain
  // loop rather than WaitUntil with a capturing lambda: GCC 12 destroys such a temporary twice
  // in a coroutine.) An animator that cannot play its hide out (its object switched off, a
  // looping hide state) is given up on after the hide's length and a second more, so the
  // banner and every queued message are not held for good.
  float waited = 0;
  do {
    co_await NextFrame{};
    waited += engine::Time::DeltaTime();
  } while (!HideAnimationDone() && waited < HideWaitLimit());

  if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
  isShowing = false;
  if (!messageQueue.empty()) {
    Messages next = messageQueue.front();
    messageQueue.pop_front();
    ShowMessage(next.heading, next.desc, next.duration);
  }
}

bool Message::HideAnimationDone() const {
  if (!messageAnimator) return true;  // no animator: nothing to wait for
  return messageAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f &&
         !messageAnimator->IsInTransition(0);
}

float Message::HideWaitLimit() const {
  float length = messageAnimator ? messageAnimator->GetCurrentAnimatorStateInfo(0).length : 0.0f;
  return std::max(length, kHideSeconds) + 1.0f;
}

void Message::OnDestroy() {
  if (!Popup<Message>::instance) Popup<Message>::Reset();
}

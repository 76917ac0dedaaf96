/*
 * Runs a timed horn challenge that ends in a reward or a loss of points. ShowHonkMessage opens the
 * window and starts the HonkWindow timer, while the subscription made in OnEnable brings in
 * presses from the horn buttons. Both sides meet at isListening: whichever comes first settles the
 * challenge and clears it.
 */
#include "game/driving/audio/HonkXPSystem.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "game/core/economy/XpManager.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/driving/audio/HornController.h"

using namespace engine;

const std::vector<std::string> HonkXPSystem::positiveAlert = {
    "Amazing Loco Pilot!", "Brilliant Loco Pilot!", "Skilled Loco Pilot!",  "Expert Loco Pilot!",
    "Pro Loco Pilot!",     "Legendary Loco Pilot!", "Master Loco Pilot!",   "Top-Class Loco Pilot!"};
const std::vector<std::string> HonkXPSystem::alertHorn = {
    "Sound horn now!",  "Honk now!",           "Horn required!",           "Use horn to alert!",
    "Timely horn!",     "Horn for safety!",    "Alert ahead \u2013 horn!", "Crossing ahead \u2013 horn!",
    "Abhi horn bajaiye!", "Horn dijiye!"};
const std::vector<std::string> HonkXPSystem::messages = {"Well done, Loco Pilot!", "Signal followed perfectly!",
                                                         "Badiya response!",       "Timely horn!",
                                                         "Safety maintained!",     "Ek dum sahi move!"};

engine::Ref<HonkXPSystem> HonkXPSystem::Instance;

namespace {
engine::StaticReset staticReset("HonkXPSystem", [] { HonkXPSystem::Instance.reset(); });

// The upper bound of the integer Range is exclusive, so a list of 8 gives 0 to 7; the list must
// not be empty.
const std::string& Pick(const std::vector<std::string>& list) {
  return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
}
void Banner(const std::string& text) {
  if (Message* m = Popup<Message>::Setup()) m->Show("Message", text, 3);
}
}  // namespace

void HonkXPSystem::Awake() {
  // The first instance keeps the slot; later ones do not replace it.
  if (!Instance) Instance = this;
}

void HonkXPSystem::OnEnable() { hornPress_ = HornController::OnHornPress.Subscribe([this] { HornPressed(); }); }

// Dropping the subscription keeps a disabled object from answering presses.
void HonkXPSystem::OnDisable() { hornPress_.Reset(); }

void HonkXPSystem::ShowHonkMessage(float Time) {
  isListening = true;
  Banner(Pick(alertHorn));
  honkCoroutine = StartRoutine(HonkWindow(Time));
}

Routine HonkXPSystem::HonkWindow(float time) {
  co_await WaitForSeconds{time};
  // Still listening after the wait means that no press was accepted.
  if (isListening) {
    int percentage = Random::Range(10, 25);
    if (XpManager::Instance) XpManager::Instance->DeductXP(percentage);
  }
  isListening = false;
}

void HonkXPSystem::HornPressed() {
  if (!isListening) return;
  int reward = Random::Range(400, 1010);
  if (XpManager::Instance) XpManager::Instance->Add(reward);
  // Cleared at once, so further presses in the same window earn nothing.
  isListening = false;
  Banner(Str(Pick(messages), " +", reward, " XP"));
  Banner(Pick(positiveAlert));
  // A timer left running could expire during a later challenge and take points from it.
  StopRoutine(honkCoroutine);
}

#include "game/services/engagement/GdprCompliance.h"

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "kits/tween/Shortcuts.h"
#include "kits/tween/Tween.h"

using kestovar::CurrencyManager::CoinSystem;

bool GdprCompliance::CheckConsent() { return engine::PlayerPrefs::GetInt(kConsentKey, 0) == 1; }

void GdprCompliance::AcceptGdpr() {
  CoinSystem* wallet = CoinSystem::Instance.get();
  if (!wallet) {
    // Without the wallet the coins could not be credited; leaving the flag unset makes the
    // next start try again rather than lose the starting coins for good.
    engine::Debug::LogError("[GdprCompliance] No coin wallet; the starting coins are granted at the next start");
    return;
  }
  // The flag is set before the wallet stores and flushes, so the one save that writes the
  // 2000 coins writes the flag with them: a kill at any point leaves both or neither.
  engine::PlayerPrefs::SetInt(kConsentKey, 1);
  wallet->AllotCoin(kStartingCoins);
  engine::PlayerPrefs::Save();
}

void GdprCompliance::Start() {
  if (!CheckConsent()) AcceptGdpr();
  if (engine::Transform* t = cameraTransform.get()) {
    tween::MoveZ(t, t->position().z + moveDistanceZ, animationDuration)
        .SetEase(tween::Ease::InOutSine)
        .SetLoops(-1, tween::LoopType::Yoyo);
  }
  if (AudioManager* audio = AudioManager::instance.get()) audio->StartPlayBackgroundMusic();
}

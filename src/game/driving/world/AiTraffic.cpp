/*
 * Trigger callbacks show banners and switch scene objects on or remove them, while a separate
 * picker chooses the AI train record a manager holds. The picker remembers its last index between
 * calls, and each manager draws from it once on waking.
 */
#include "game/driving/world/AiTraffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/io/Texture2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/driving/world/TrackSide.h"

using namespace engine;

namespace {
constexpr const char* kOvertaking = "OVERTAKING AHEAD!";
constexpr float kTrafficMessageSeconds = 2.4f;
}  // namespace

void RailwayAiTrafficController::OnTriggerEnter(Collider* other) {
  if (other && other->gameObject()->CompareTag("Loco")) trackside::ShowBanner("Message", "Stop The Train", 4.0f);
}

void RailwayAiTrafficController::OnTriggerStay(Collider*) {
  // This callback repeats while something stays inside, so the flag is set on the first standing
  // moment and blocks later passes, even when no AI train is assigned.
  if (activated || !trackside::PlayerStanding()) return;
  activated = true;
  if (ActivateAiTrain) ActivateAiTrain->SetActive(true);
}

void AITrafficManager::ShowMess() { trackside::ShowBanner("Message", kOvertaking, kTrafficMessageSeconds); }

void AITrafficManager::ShowMessages(const std::string& msg) { trackside::ShowBanner("Message", msg, kTrafficMessageSeconds); }

void AITrafficManager::OnTriggerEnter(Collider* other) {
  if (!other || other->gameObject()->tag != targetTag) return;
  if (destroyTarget) {
    if (target) Destroy(target.get());
    // Emptying the reference makes the enable step below a no-op when both options are set; the
    // message is still raised.
    target.reset();
  }
  if (enableTarget && target) target->SetActive(true);
  if (showMessage) ShowMessage.Invoke();
}

void AITrafficDatabase::ApplyTexture(std::shared_ptr<Texture2D> locomotiveTexture, std::shared_ptr<Texture2D> coachTexture) {
  if (locomotiveMat) locomotiveMat->SetMainTexture(std::move(locomotiveTexture));
  if (coachMat) coachMat->SetMainTexture(std::move(coachTexture));
}

std::shared_ptr<AITrafficDatabase> AITrafficTrainModle::GetAITrafficTrain(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= aiTrafficTrain.size()) return nullptr;
  return aiTrafficTrain[static_cast<size_t>(index)];
}

std::shared_ptr<AITrafficDatabase> AITrafficTrainModle::GetRandomAITrafficTrain() {
  const int count = static_cast<int>(aiTrafficTrain.size());
  if (count == 0) return nullptr;
  // A single entry returns here because the redraw loop below could never find a different index.
  if (count == 1) return aiTrafficTrain.front();
  // If the last pick was 1, a draw of 1 is repeated until another index comes; the initial -1
  // matches no index, so the first draw stands.
  int index = Random::Range(0, count);
  while (index == lastRandomIndex) index = Random::Range(0, count);
  lastRandomIndex = index;
  return aiTrafficTrain[static_cast<size_t>(index)];
}

engine::Ref<AiTrafficTrainManager> AiTrafficTrainManager::Instance;

namespace {
engine::StaticReset staticReset("AiTrafficTrainManager", [] { AiTrafficTrainManager::Instance.reset(); });
}  // namespace

void AiTrafficTrainManager::Awake() {
  // A later manager leaves Instance alone but still picks its own current train.
  if (!Instance) Instance = this;
  currentAiTrafficTrain = trains ? trains->GetRandomAITrafficTrain() : nullptr;
}

void AiTrafficTrainManager::OnDestroy() {
  // Only the manager held as Instance clears it, so destroying a later one leaves the first
  // reachable.
  if (Instance.get() == this) Instance.reset();
}

void AiTrafficTrainManager::ShowMessage() { trackside::ShowBanner("Message", kOvertaking, kTrafficMessageSeconds); }

/*
 * Plays authored dialogue lines in a box and lets each line's button decide what follows.
 * PlayDialogue checks the index and calls the virtual StartDialogue, which ends in ShowLine; that
 * fills the widgets, starts the voice and leaves a routine to reveal the button. A click reaches
 * OnNextButtonClicked, which runs the line's event and closes the box after a final line. Dilouge
 * adds the quieter announcements and the pantograph trigger, while WashingPlant plays its first
 * line from Start.
 */
#include "game/flow/missions/Dilouge.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

engine::Ref<Dilouge> Dilouge::instance;

namespace {
engine::StaticReset staticReset("Dilouge", [] { Dilouge::instance.reset(); });

constexpr const char* kNextLabel = "Next";
}  // namespace

// --- DialoguePlayer ---

bool DialoguePlayer::PlayDialogue(int id) {
  if (id < 0 || id >= static_cast<int>(dialogueDatas.size())) {
    Debug::LogError(Str("[", LogName(), "] No dialogue line ", id, ": the scene has ", dialogueDatas.size()));
    return false;
  }
  StartDialogue(dialogueDatas[static_cast<size_t>(id)]);
  return true;
}

void DialoguePlayer::StartDialogue(const ::dialogueDatas& data) { ShowLine(data); }

void DialoguePlayer::ShowLine(const ::dialogueDatas& data) {
  if (dialogueScreen && !dialogueScreen->activeSelf()) dialogueScreen->SetActive(true);
  if (nextButtonText) {
    // A final line shows its label exactly as authored, even an empty one; only other lines fall
    // back to the default.
    if (data.isFinal) nextButtonText->text = data.onCloseButtonText;
    else nextButtonText->text = data.onCloseButtonText.empty() ? kNextLabel : data.onCloseButtonText;
  }
  // The button acts on the line it was shown for, even when the scene's list changes later.
  auto line = std::make_shared<::dialogueDatas>(data);
  if (next) {
    next->gameObject()->SetActive(false);
    // Each line adds its own listener, so the previous one has to go first, or a click would run
    // the events of earlier lines as well.
    next->onClick.RemoveAllListeners();
    Ref<DialoguePlayer> self(this);
    next->onClick.AddListener([self, line] {
      if (self) self->OnNextButtonClicked(*line);
    });
  }
  if (characterIcon) characterIcon->sprite = data.chracterIcon;
  if (characterName) {
    // A name still being typed for the previous line would go on writing into this label, so its
    // tween is stopped before the text is cleared. The dialogue text below is handled the same
    // way.
    tween::Kill(characterName.get());
    characterName->text.clear();
    tween::TypeText(characterName.get(), data.chraterName, kNameTypingTime);
  }
  if (characterDialogue) {
    tween::Kill(characterDialogue.get());
    characterDialogue->text.clear();
    tween::TypeText(characterDialogue.get(), data.chracterDilougeText, kTextTypingTime);
  }
  if (characterAudio) {
    characterAudio->clip = data.chracterDilouge;
    characterAudio->Play();
  }
  // Started after Play, because the routine takes a source that is not playing for a finished
  // voice and would reveal the button at once.
  StartRoutine(ShowButtonAfterVoice());
}

Routine DialoguePlayer::ShowButtonAfterVoice() {
  // Without an audio source the condition is false from the beginning, so a line without sound
  // still gets its button.
  co_await WaitWhile([this] { return characterAudio && characterAudio->isPlaying(); });
  if (next) next->gameObject()->SetActive(true);
}

void DialoguePlayer::ToggleDialogueScreen() {
  if (dialogueScreen) dialogueScreen->SetActive(!dialogueScreen->activeSelf());
}

void DialoguePlayer::OnNextButtonClicked(const ::dialogueDatas& data) {
  data.onNextButtonClick.Invoke();
  if (data.isFinal && dialogueScreen) dialogueScreen->SetActive(false);
}

// --- Dilouge ---

void Dilouge::Awake() {
  if (instance && instance.get() != this) {
    // Start may still run on an object that is being destroyed; the flag keeps the duplicate from
    // subscribing and playing the pantograph line a second time.
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void Dilouge::Start() {
  if (duplicate_) return;
  TrainManager* trains = TrainManager::Instance.get();
  if (!trains || !trains->Locomotive()) {
    Debug::LogWarning("[Dilouge] No train in this scene: the pantograph line will not play");
    return;
  }
  pantograph_ = trains->Locomotive()->OnGetPantographState().Subscribe(
      [this](PantographState state) { onPantographConnected(state); });
}

// The subscribed callback holds a bare pointer to this component, so the subscription must not
// outlive it.
void Dilouge::OnDisable() { pantograph_.Reset(); }

void Dilouge::StartDialogue(const ::dialogueDatas& data) {
  DecreaseStationVolume(kAnnouncementVolume);
  ShowLine(data);
}

void Dilouge::DecreaseStationVolume(float audioSfxRate) {
  // The rate is written as the volume itself, not multiplied in, so playing several lines leaves
  // the sources at 0.03 instead of fading them further.
  for (auto& source : stationAnnouncementSources)
    if (source) source->volume = audioSfxRate;
}

void Dilouge::onPantographConnected(PantographState) {
  // The state's value is ignored: the first notification of any kind plays the line. The flag is
  // set before playing, so an index the scene lacks is reported once and not tried again.
  if (isConnected) return;
  isConnected = true;
  PlayDialogue(onPantoConnectDilougeIndex);
}

// --- WashingPlant ---

void WashingPlant::Awake() {
  if (TrainUiController* ui = TrainUiController::Instance.get()) ui->isPantograhUiOverride = true;
  else Debug::LogWarning("[WashingPlant] No driving controls in this scene to start without the pantograph panel");
}

// With no lines in the scene, index 0 is refused like any other missing line: an error log and no
// box.
void WashingPlant::Start() { PlayDialogue(0); }

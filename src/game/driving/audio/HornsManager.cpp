/*
 * Two independent flows meet in the horn controllers. A routine started in Awake turns the pack
 * into a clip map and a model and hands both to SetupHorn, while the spawn event hands over the
 * audio sources. Neither flow waits for the other, so each writes only its own half of a
 * controller. Failures on the clip side end in locked buttons, and nothing here unlocks a button
 * again.
 */
#include "game/driving/audio/HornsManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/Button.h"
#include "game/core/files/FileService.h"
#include "game/driving/audio/SoundPackPath.h"
#include "game/driving/train/ILocomotiveController.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"

using namespace engine;

namespace {
constexpr const char* kLog = "[HornsManager] ";

// Exactly two characters must match, so "na" and "Na" count while "N/A" does not. The casts are
// needed because std::tolower is undefined for negative char values.
bool IsNA(const std::string& s) {
  return s.size() == 2 && std::tolower(static_cast<unsigned char>(s[0])) == 'n' &&
         std::tolower(static_cast<unsigned char>(s[1])) == 'a';
}
}  // namespace

void HornsManager::Awake() {
  _fileService = std::make_unique<FileService>();
  StartRoutine(LoadHornPack());
}

void HornsManager::OnEnable() {
  locomotiveSpawn_ = TrainManager::OnLocomotiveSpawn().Subscribe(
      [this](std::shared_ptr<ILocomotive> loco) { OnLocomotiveSpawn(std::move(loco)); });
}

void HornsManager::OnDisable() { locomotiveSpawn_.Reset(); }

Routine HornsManager::LoadHornPack() {
  auto record = TrainSelector::hornSfxModel;
  if (!record || record->bundleName.empty()) co_return;
  // The failure callback captures this copy, so its message does not depend on the record still
  // being there when the load ends.
  std::string name = record->bundleName;
  std::function<void()> failed = [this, name] {
    Debug::LogWarning(Str(kLog, "Failed to load horn pack \"", name, "\"; horns locked"));
    DisableHornUI();
  };
  auto path = game::driving::SoundPackPath(name);
  if (!path) {
    Debug::LogWarning(Str(kLog, "Horn pack \"", name, "\" is not a plain file name"));
    // Called by hand because the load never starts on this path; the user sees the same locked
    // buttons as after a failed load.
    failed();
    co_return;
  }
  std::function<void(ClipMap, std::optional<HornModel>)> loaded = [this](ClipMap clips,
                                                                        std::optional<HornModel> model) {
    SetupHorn(clips, model);
  };
  co_await IFileService::LoadBundle<AudioClip, HornModel>(*path, loaded, failed, FILE_NAME);
}

void HornsManager::SetupHorn(const ClipMap& clips, const std::optional<HornModel>& model) {
  // Horn A is settled first: a text holding only horn B stops here, before any clip is assigned.
  if (clips.empty() || !model || !model->hornA) {
    DisableHornUI();
    return;
  }
  AssignHorn(controllerA.get(), *model->hornA, clips);
  // A text without horn B fails as a whole, although horn A has its clips by now.
  if (!model->hornB) {
    DisableHornUI();
    return;
  }
  AssignHorn(controllerB.get(), *model->hornB, clips);
}

void HornsManager::AssignHorn(HornController* controller, const HornAudio& horn, const ClipMap& clips) {
  auto start = clips.find(horn.start);
  auto loop = clips.find(horn.loop);
  auto end = clips.find(horn.end);
  // The marker needs its own test because a clip that is really named "NA" would pass the three
  // lookups. Past this line all three iterators can be dereferenced.
  if (start == clips.end() || loop == clips.end() || end == clips.end() || IsNA(horn.start)) {
    LockControllerButton(controller);
    return;
  }
  if (!controller) return;
  controller->StartClip(start->second);
  controller->LoopClip(loop->second);
  controller->EndClip(end->second);
}

void HornsManager::LockControllerButton(HornController* controller) {
  if (!controller) return;
  if (auto* button = controller->GetComponent<Button>()) button->interactable = false;
}

void HornsManager::DisableHornUI() {
  LockControllerButton(controllerA.get());
  LockControllerButton(controllerB.get());
}

void HornsManager::OnLocomotiveSpawn(std::shared_ptr<ILocomotive> locomotive) {
  if (!locomotive) return;
  auto parts = locomotive->locomotiveController();
  // Leaving early keeps whatever sources the controllers already had.
  if (!parts || !parts->controller()) return;
  auto* reg = parts->controller();
  if (controllerA) {
    // SourceA, SourceB and SourceC take the start, loop and end sources, in the same order as the
    // clips in AssignHorn. A later spawn overwrites them.
    controllerA->SourceA(reg->hornStartA);
    controllerA->SourceB(reg->hornLoopA);
    controllerA->SourceC(reg->hornEndA);
  }
  if (controllerB) {
    controllerB->SourceA(reg->hornStartB);
    controllerB->SourceB(reg->hornLoopB);
    controllerB->SourceC(reg->hornEndB);
  }
}

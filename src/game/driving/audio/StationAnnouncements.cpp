/*
 * Awake asks the store manager which announcement pack applies to the active scene, then either
 * loops the default clip or loads that pack. The load callback fills the manager's clip list, and
 * a routine plays the list over the speakers clip by clip, starting again after the last. A failed
 * load, or one without a playable clip, falls back to the default loop. The clip list and the
 * availability flag belong to the manager and are shared with it, not owned by this component.
 */
#include "game/driving/audio/StationAnnouncements.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "game/services/store/GameStoreManager.h"

using namespace engine;

namespace {
constexpr const char* kLoadFailed = "Failed to load station announcement bundle.";
constexpr const char* kLog = "[StationAnnouncements] ";

bool Playable(const std::shared_ptr<AudioClip>& clip) { return clip && clip->samples() > 0; }

// The first speaker still in the scene: it paces the sequence.
AudioSource* Pacer(const std::vector<Ref<AudioSource>>& speakers) {
  for (const auto& s : speakers)
    if (s) return s.get();
  return nullptr;
}
}  // namespace

void StationAnnouncements::Awake() {
  routeName_ = SceneManager::GetActiveScene().name;
  std::optional<TrainSfxModel> record;
  // The record is tested right after this call and captured by reference, so the callback must run
  // before the call returns.
  if (auto manager = GameStoreManager::Instance)
    manager->GetActiveStationAnnouncement(routeName_, [&record](std::optional<TrainSfxModel> found) { record = found; });
  if (!record) {
    Debug::Log(Str(kLog, routeName_, ": no announcement pack applied; the speakers loop the default announcement"));
    LoopDefault();
    return;
  }
  LoadPack(record->bundleName);
}

void StationAnnouncements::LoopDefault() {
  for (const auto& speaker : StationAnnouncementSpeaker) {
    if (!speaker) continue;
    speaker->loop = true;
    speaker->clip = defaultStationAnnouncement;
    speaker->Play();
  }
}

void StationAnnouncements::PackFailed() {
  Debug::LogError(kLoadFailed);
  LoopDefault();
}

void StationAnnouncements::LoadPack(const std::string& bundleName) {
  // The clips of a pack loaded for another route must not answer for this one.
  if (auto manager = GameStoreManager::Instance) manager->stationAnnouncementClips.clear();
  // The load can end after this component is gone; both callbacks test this Ref before touching
  // it.
  Ref<StationAnnouncements> self = this;
  std::function<void(NamedAssets<AudioClip>)> loaded = [self, bundleName](NamedAssets<AudioClip> clips) {
    auto manager = GameStoreManager::Instance;
    if (!self || !manager) return;
    auto& list = manager->stationAnnouncementClips;
    list.clear();
    bool anyPlayable = false;
    for (const auto& [name, clip] : clips) {
      if (!clip) continue;
      list.push_back(clip);
      // One playable clip is enough to accept the pack. Silent clips stay in the list, and the
      // sequence skips them.
      anyPlayable = anyPlayable || Playable(clip);
    }
    if (!anyPlayable) {
      list.clear();
      self->PackFailed();
      return;
    }
    // Must be set before PlayAnnouncements, whose routine ends at once without it.
    GameStoreManager::hasStationAnnouncementDlcAvailable = true;
    Debug::Log(Str(kLog, self->routeName_, ": playing \"", bundleName, "\" (", list.size(), " clips)"));
    self->PlayAnnouncements();
  };
  std::function<void()> failed = [self] {
    if (self) self->PackFailed();
  };
  StartRoutine(LoadBundle<AudioClip>(bundleName, loaded, failed));
}

void StationAnnouncements::PlayAnnouncements() {
  // Two sequences running together would keep replacing each other's clip on the same speakers.
  if (announcementRoutine) StopRoutine(announcementRoutine);
  announcementRoutine = StartRoutine(StartStationAnnouncement());
}

Routine StationAnnouncements::StartStationAnnouncement() {
  auto manager = GameStoreManager::Instance;
  if (!GameStoreManager::hasStationAnnouncementDlcAvailable || !manager) co_return;
  // A copy: the list belongs to the manager, which a later load may empty.
  std::vector<std::shared_ptr<AudioClip>> clips = manager->stationAnnouncementClips;
  if (clips.empty()) co_return;
  for (;;) {
    bool playedAny = false;
    for (const std::shared_ptr<AudioClip>& clip : clips) {
      // Our clips are decoded when the bundle opens; one left without samples never loaded.
      if (!Playable(clip)) continue;
      // Chosen anew for each clip, since a speaker may vanish during the previous one; with none
      // left the sequence ends.
      AudioSource* pacer = Pacer(StationAnnouncementSpeaker);
      if (!pacer) co_return;
      for (const auto& speaker : StationAnnouncementSpeaker) {
        if (!speaker) continue;
        // LoopDefault may have left looping on, and a looping pacer would never finish, so the
        // next clip would never come.
        speaker->loop = false;
        speaker->clip = clip;
        speaker->Play();
      }
      playedAny = true;
      // A Ref, not the raw pointer, is kept across the wait, so losing the speaker ends the wait
      // and the sequence moves on.
      Ref<AudioSource> first = pacer;
      co_await WaitWhile([&first] { return first && first->isPlaying(); });
    }
    // A pass that played nothing never suspended, so going round again would spin forever within
    // one frame.
    if (!playedAny) co_return;
  }
}

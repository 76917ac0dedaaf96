// A small route scene for the sound tests: a straight track, a TrainManager with one locomotive
// model (engine sound with its two sources) and one coach model plus one end-of-train model,
// each vehicle carrying a CoachAudioController with distinct template clips.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TestEngine.h"
#include "TestRailway.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/audio/LocomotiveEngineAudio.h"
#include "game/driving/train/CoachController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/Wagon.h"

namespace sound_test {

namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

// A silent clip of `seconds` at 1000 Hz (fine steps for timing, small for bundles).
inline std::shared_ptr<engine::AudioClip> ClipOf(const std::string& name, float seconds, int rate = 1000) {
  // The sample count is seconds times rate, cut down to a whole number: 0.5 seconds at the default
  // rate gives 500 samples. The third argument is the channel count, so the clips are mono.
  return engine::AudioClip::Create(name, static_cast<int>(seconds * static_cast<float>(rate)), 1, rate);
}

// Puts the source on a new child object of its own, so several sources under one parent stay
// separate. Clearing playOnAwake keeps the scene quiet until the code under test starts a sound,
// so an isPlaying check can't pass by accident.
inline engine::AudioSource* SourceOn(engine::GameObject* parent, const char* name, bool loop) {
  auto* s = engine::GameObject::Create(name, parent->transform())->AddComponent<engine::AudioSource>();
  s->playOnAwake = false;
  s->loop = loop;
  return s;
}

// The switches for one scene. The defaults give a rake of four vehicles: two coaches between two
// end vehicles.
struct SceneOptions {
  float startClipSeconds = 2.0f;
  bool pitchBySpeed = true;
  bool engineSources = true;
  int coaches = 2;
  bool eog = true;
  bool vibration = true;
};

// The template clips of a vehicle: "<prefix><band>".
inline void FillBands(CoachAudioController* a, const std::string& prefix) {
  // BandClips hands out pointers to the controller's own clip fields, so writing through them
  // fills the bands in place. The index in the name shows which band a clip belongs to, for
  // example "Coach_band4" for band 4.
  auto bands = a->BandClips();
  for (std::size_t i = 0; i < bands.size(); ++i) *bands[i] = ClipOf(prefix + std::to_string(i), 1.0f);
}

class SoundTest : public testing_support::EngineTest {
 protected:
  // The options are captured by value, because the builder is kept inside the prefab and can run
  // after this call has returned.
  engine::Prefab LocoTemplate(SceneOptions o) {
    return engine::Prefab("Loco", [o] {
      auto* root = engine::GameObject::Create("Loco");
      auto* kit = root->AddComponent<railroad::Locomotive>();
      kit->inertiaDecelerationRate = 0;  // tests set the speed; nothing wears it down
      auto* c = root->AddComponent<LocomotiveController>();
      auto* engineObj = engine::GameObject::Create("Engine", root->transform());
      auto* e = engineObj->AddComponent<LocomotiveEngineAudio>();
      // When this is off, both source fields keep their defaults while the clips below are still
      // set, which gives a test an engine sound that has nothing to play on.
      if (o.engineSources) {
        e->startEngineSource = SourceOn(engineObj, "Start", false);
        e->engineLoopSource = SourceOn(engineObj, "Loop", true);
      }
      // The length is adjustable so that a test can choose when the start sound ends; the default
      // of 2.0 gives 2000 samples.
      e->startEngineClip = ClipOf("start", o.startClipSeconds);
      e->engineLoopClip = ClipOf("loop", 3.0f);
      e->enablePitchBySpeed = o.pitchBySpeed;
      c->_locomotiveEngineAudio = e;
      // Horns A and B each get a start, a loop and an end source. Only the loop sources repeat,
      // and no clips are set on any of them here.
      auto* horns = engine::GameObject::Create("Horns", root->transform());
      c->_hornStartA = SourceOn(horns, "HornStartA", false);
      c->_hornLoopA = SourceOn(horns, "HornLoopA", true);
      c->_hornEndA = SourceOn(horns, "HornEndA", false);
      c->_hornStartB = SourceOn(horns, "HornStartB", false);
      c->_hornLoopB = SourceOn(horns, "HornLoopB", true);
      c->_hornEndB = SourceOn(horns, "HornEndB", false);
      return root;
    });
  }

  // The name serves both as the object name and as the clip prefix, so coach clips ("Coach_band0")
  // and end-vehicle clips ("EOG_band0") can be told apart.
  static engine::Prefab VehicleTemplate(const std::string& name, bool eog, bool vibration) {
    return engine::Prefab(name, [name, eog, vibration] {
      auto* root = engine::GameObject::Create(name);
      root->AddComponent<railroad::Wagon>()->length = 20;
      auto* c = root->AddComponent<CoachController>();
      auto* a = root->AddComponent<CoachAudioController>();
      a->IsEog = eog;
      a->coachAudioSource = SourceOn(root, "Rolling", false);
      a->breakAudioSource = SourceOn(root, "Brake", false);
      FillBands(a, name + "_band");
      a->breakSfx = ClipOf("squeal", 0.5f);
      if (vibration) a->coachVibration = engine::GameObject::Create("Body", root->transform())->AddComponent<engine::Animator>();
      c->_coachAudioController = a;
      return root;
    });
  }

  // Builds the route scene and runs its first frame (Start: the train on track, both events).
  void Load(SceneOptions o = {}, std::function<void()> extra = {}) {
    // The selection lives in static fields, so it must be in place before the scene loads and the
    // TrainManager starts.
    TrainSelector::coachLimit = o.coaches;
    TrainSelector::coachType = TC::CoachType::ICF;
    TrainSelector::eogType = o.eog ? TC::EOGType::ICF_SLR : TC::EOGType::NONE;
    engine::SceneManager::AddToBuild("Boot", [] {});
    // The options and the extra step are copied because the scene builder is stored under its name
    // and may outlive the arguments of this call.
    engine::SceneManager::AddToBuild("Route", [this, o, extra] {
      testing_support::BuildStraightRailway();

      auto loco = std::make_shared<LocomotiveModel>();
      loco->locomotive = LocoTemplate(o);
      loco->locomotiveType = LocomotiveType::Wap7;
      auto coach = std::make_shared<TC::CoachModel>();
      coach->coach = VehicleTemplate("Coach", false, o.vibration);
      coach->coachType = TC::CoachType::ICF;
      // The end vehicle is a CoachModel too and goes into the same list as the coach; the two are
      // told apart by which type field is set.
      auto eog = std::make_shared<TC::CoachModel>();
      eog->coach = VehicleTemplate("EOG", true, o.vibration);
      eog->eogType = TC::EOGType::ICF_SLR;
      auto* tm = engine::GameObject::Create("TrainManager")->AddComponent<TrainManager>();
      tm->Locomotives = {loco};
      tm->Coaches = {coach, eog};
      tm->trainPosition = 0.25f;
      // Runs last, inside the builder, so whatever it adds belongs to the same scene and shares
      // its first frame with the finished TrainManager.
      if (extra) extra();
    });
    engine::SceneManager::LoadScene("Route");
    Step();
  }

  // Usable only after Load, whose first frame puts the train on the track; nothing in this chain
  // is checked for null.
  railroad::Locomotive* loco() { return TrainManager::Instance->Locomotive()->CurrentLocomotive().get(); }
  LocomotiveEngineAudio* engineAudio() {
    return loco()->GetComponent<LocomotiveController>()->_locomotiveEngineAudio.get();
  }
  // The rake's sound components in coupling order.
  std::vector<CoachAudioController*> vehicles() {
    // The pointers are borrowed from the scene and end with it, so fetch them again after another
    // Load. With the default options indexes 0 and 3 are the end vehicles and 1 and 2 the coaches.
    std::vector<CoachAudioController*> out;
    for (const auto& [key, c] : TrainManager::Instance->Coach()->GetCoach())
      out.push_back(c->_coachController()->coachAudioController.get());
    return out;
  }

  // Steps until `done` holds; bundle opens finish on a worker thread, so the bound is wall time.
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // The condition is tested before the clock and before a frame, so one that already holds costs
    // no step and can't time out.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      // Stepping alone could run through many frames before the worker thread gets anywhere; the
      // short sleep gives it time.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  std::filesystem::path BundleFolder() const { return dataDir() / "KestovarStore" / "KestovarBundle"; }
};

}  // namespace sound_test

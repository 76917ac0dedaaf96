// Popup<T>: the lazy accessor of one popup type. The first request in a scene makes a copy of
// the template named T::kTemplateName as a root object of the active scene; later requests in
// that scene return the same object. The copy dies with its scene, and the next scene gets a
// fresh one. Each popup type has its own cache.
//
// The cached popup is held by a weak Ref, so a copy destroyed without its Reset (or before the
// end of the frame that frees it) reads as absent and is made again, never used dead.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/core/ui/BasePopup.h"

template <class T>
class Popup {
  static_assert(std::is_base_of_v<BasePopup, T>, "Popup<T> needs a BasePopup");

 public:
  // The live popup of the current scene; empty until the first Setup.
  static inline engine::Ref<T> instance;
  // True once a template copy with its T component exists.
  static inline bool isLoaded = false;

  // Prepares the popup if needed, calls its SetUp and returns it; nullptr when no popup could
  // be made (no template, or a template without a T on its root).
  static T* Setup() {
    Prepare();
    T* p = instance.get();
    if (p) p->SetUp();
    return p;
  }

  // Prepares the popup if needed and calls its Close.
  static void Close() {
    Prepare();
    if (T* p = instance.get()) static_cast<BasePopup*>(p)->Close();
  }

  // Forgets the popup; every popup class calls this for its own T when destroyed.
  static void Reset() {
    instance.reset();
    isLoaded = false;
  }

 private:
  // Registered by every program that can fill the cache (Prepare names it, which makes the
  // compiler emit it), so a new engine starts with an empty one.
  static inline engine::StaticReset staticReset_{(std::string("Popup<") + T::kTemplateName + ">").c_str(),
                                                 [] { Reset(); }};

  static void Prepare() {
    static_cast<void>(&staticReset_);
    if (isLoaded && instance) return;
    isLoaded = false;
    instance.reset();
    engine::Prefab prefab = engine::Resources::Load(T::kTemplateName);
    if (!prefab) return;
    engine::GameObject* copy = engine::Instantiate(prefab);
    if (!copy) return;
    if (T* popup = copy->GetComponent<T>()) {
      instance = popup;
      isLoaded = true;
    }
  }
};

// Scenes and their loading. The build list holds the scenes by index: 0 the boot scene,
// 1 "UI", then the named scenes. A builder function creates a scene's objects; the engine then
// runs Awake/OnEnable over the finished tree when the scene activates.
//
// Loading: a single-mode load destroys every object of the active scene (not the persistent
// ones made with DontDestroyOnLoad) and activates the new scene.
//  - LoadScene builds and activates at the end of the current frame (at once when no frame is
//    running, as at start-up).
//  - LoadSceneAsync builds in a later frame; progress then stands at 0.9 and, while
//    allowSceneActivation is false, holds there. Once allowed, the scene activates at the end
//    of a frame, progress becomes 1 and isDone true.
//  - A load started while another has not yet activated supersedes it: the older operation
//    ends at once as cancelled (isDone true, cancelled true, its scene never activates). So two
//    scenes never activate from two held loads, and a retry after a time-out replaces the held
//    attempt instead of queueing behind it.
//  - A name or index not in the build list fails cleanly: an error log and an operation that
//    is done with failed true. A name is never turned into a path.
//
// Per-scene settings: state that belongs to a scene rather than to the app (the render
// settings' fog and ambient light) lives in the Scene, through Settings<T>(). A scene starts
// with T's defaults; what its builder sets is scene data of the scene being built (an async
// load held at 0.9 does not touch the scene on screen), and it goes with the scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Root objects of this scene, in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;

  // This scene's instance of a per-scene settings record, made with T's defaults on first use.
  template <class T>
  T& Settings() {
    auto& slot = settings_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  friend class SceneLoader;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  long long handle_ = 0;
  std::unordered_map<std::type_index, std::shared_ptr<void>> settings_;
};

// What GetActiveScene returns: a value that stays valid after the scene is gone.
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

class AsyncOperation : public PendingOperation {
 public:
  float progress = 0.0f;
  bool allowSceneActivation = true;
  bool isDone = false;
  bool failed = false;     // unknown scene
  bool cancelled = false;  // superseded by a newer load
  std::string sceneName;
  int buildIndex = -1;

  bool IsDone() const override { return isDone; }
  // Fired once when the operation ends (activated, failed or cancelled).
  std::function<void(AsyncOperation&)> completed;
};

using SceneBuilder = std::function<void()>;

// Scene loading through the current engine. The build list and sceneLoaded belong to that engine:
// a new engine starts with an empty list and no handlers.
class SceneManager {
 public:
  // The build list. Adding a name again replaces that entry's builder. Without an engine
  // running, adding is refused with an error log and the list reads empty.
  static void AddToBuild(const std::string& name, SceneBuilder builder);
  static void ClearBuildList();
  static int sceneCountInBuildSettings();
  static std::string GetSceneNameByBuildIndex(int index);

  static std::shared_ptr<AsyncOperation> LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  static SceneInfo GetActiveScene();
  // The scene that receives newly created root objects.
  static Scene* activeScene();
  // The scene whose per-scene settings are read and written now: the scene being built while
  // its builder runs, else the active scene. Null before the first load.
  static Scene* settingsScene();

  // Raised after a scene has activated (its Awake/OnEnable done).
  static Event<const SceneInfo&>& sceneLoaded();
};

}  // namespace engine

// Internal: one engine's scenes: its build list, the loaded and persistent scenes, the load
// under way and the sceneLoaded event. The loading rules are stated in core/Scene.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class World;

class SceneLoader {
 public:
  explicit SceneLoader(World& world);
  ~SceneLoader();

  // --- the build list ---
  void AddToBuild(const std::string& name, SceneBuilder builder);  // a known name: builder replaced
  void ClearBuildList();
  int buildCount() const { return static_cast<int>(buildList_.size()); }
  std::string NameAt(int index) const;  // "" outside the list
  int IndexOf(const std::string& name) const;  // -1 when not in the list

  // --- scenes ---
  Scene* activeScene() const { return activeScene_; }
  Scene* persistentScene() const { return persistent_.get(); }
  // The scene that receives new root objects: the one being built, else the active one.
  Scene* creationScene() const;
  void MoveToPersistent(GameObject* go);
  Event<const SceneInfo&>& sceneLoaded() { return sceneLoaded_; }

  // --- loading ---
  std::shared_ptr<AsyncOperation> RequestLoad(int buildIndex, const std::string& requestedName, bool async);
  // At a frame's end (and at once outside frames): builds, then activates, the pending load.
  void AdvanceLoads();
  // Scenes whose objects the destroy queue has just freed.
  void ReleaseRetired() { retired_.clear(); }
  // The engine's end: a built but not yet active scene's objects are destroyed; then it goes.
  void DiscardPendingBuild();
  void DropPending() { pending_.reset(); }

 private:
  struct BuildEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct PendingLoad {
    std::shared_ptr<AsyncOperation> op;
    int buildIndex;
    bool async;
    long long requestedFrame;
    std::unique_ptr<Scene> built;  // built, waiting for activation
  };
  std::unique_ptr<Scene> NewScene(std::string name, int buildIndex);
  // Ends the pending load as cancelled, dropping what it built.
  void Supersede(const std::string& byName);
  void Activate(Scene* scene);

  World& world_;
  std::vector<BuildEntry> buildList_;
  Event<const SceneInfo&> sceneLoaded_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  std::unique_ptr<Scene> persistent_;
  long long nextHandle_ = 0;
  std::unique_ptr<PendingLoad> pending_;
  std::vector<std::unique_ptr<Scene>> retired_;  // superseded: kept until their objects are freed
  std::vector<std::unique_ptr<PendingLoad>> supersededInBuild_;  // superseded by their own builder
  bool switching_ = false;  // inside Activate: a load asked for now waits for the switch
};

}  // namespace engine

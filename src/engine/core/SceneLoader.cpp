/*
 * Holds an engine's scenes and carries a scene load from request to activation. RequestLoad
 * records the pending load, replacing an earlier one; AdvanceLoads runs the builder and activates
 * the scene in the same call or, for a held async load, in a later one. Activate tears the old
 * scene down before waking the new one. A scene must outlive the game objects that point to it, so
 * one dropped inside a frame is parked in retired_ until its objects are freed.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <exception>

#include "engine/core/BuildScopes.h"
#include "engine/core/Debug.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Ends an operation. The flag is set first so the callback sees it done, and the callback is moved
// out before the call so it fires once even if it leads back here.
void Finish(AsyncOperation& op) {
  op.isDone = true;
  if (op.completed) {
    auto cb = std::move(op.completed);
    op.completed = nullptr;
    cb(op);
  }
}
}  // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {
  persistent_ = NewScene("DontDestroyOnLoad", -1);
  persistent_->loaded_ = true;
  // The unnamed scene takes roots created before the first load; that load's activation tears it
  // down like any active scene.
  auto initial = NewScene("", -1);
  initial->loaded_ = true;
  activeScene_ = initial.get();
  scenes_.push_back(std::move(initial));
}

SceneLoader::~SceneLoader() = default;

std::unique_ptr<Scene> SceneLoader::NewScene(std::string name, int buildIndex) {
  auto scene = std::make_unique<Scene>();
  scene->name_ = std::move(name);
  scene->buildIndex_ = buildIndex;
  scene->handle_ = ++nextHandle_;
  return scene;
}

// ---------------------------------------------------------------- build list

void SceneLoader::AddToBuild(const std::string& name, SceneBuilder builder) {
  int i = IndexOf(name);
  if (i >= 0) buildList_[static_cast<size_t>(i)].builder = std::move(builder);
  else buildList_.push_back({name, std::move(builder)});
}

void SceneLoader::ClearBuildList() { buildList_.clear(); }

std::string SceneLoader::NameAt(int index) const {
  if (index < 0 || index >= buildCount()) return "";
  return buildList_[static_cast<size_t>(index)].name;
}

int SceneLoader::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- scenes

Scene* SceneLoader::creationScene() const {
  if (Scene* s = world_.builds().innermostScene()) return s;
  return activeScene_;
}

void SceneLoader::MoveToPersistent(GameObject* go) {
  // The scene is set on roots, so the whole tree moves: passing a child takes its parents along.
  world_.objects().SetRootScene(go->transform()->root()->gameObject(), persistent_.get());
}

void SceneLoader::Activate(Scene* scene) {
  ObjectLifecycle& objects = world_.objects();
  bool wasSwitching = switching_;
  switching_ = true;
  Scene* old = activeScene_;
  if (old) {
    for (GameObject* r : objects.RootsOf(old)) world_.destroys().Mark(r);
    // Sweeps at once, while the old scene still exists and is still the active one, so OnDestroy
    // code can refer to it.
    world_.destroys().Sweep();
    // Roots made by an OnDestroy during the teardown would keep pointing at the freed scene:
    // they join the incoming one.
    for (GameObject* r : objects.RootsOf(old)) objects.SetRootScene(r, scene);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [old](auto& p) { return p.get() == old; }),
                  scenes_.end());
  }
  activeScene_ = scene;
  scene->loaded_ = true;
  for (GameObject* r : objects.RootsOf(scene)) objects.ActivateTree(r);
  world_.builds().ActivateAttached(scene);
  switching_ = wasSwitching;
}

// ---------------------------------------------------------------- loading

void SceneLoader::Supersede(const std::string& byName) {
  Debug::Log(Str("[SceneManager] Load of '", pending_->op->sceneName, "' superseded by '", byName, "'"));
  auto old = std::move(pending_);
  if (old->built) {
    for (GameObject* r : world_.objects().RootsOf(old->built.get())) world_.destroys().Mark(r);
    world_.builds().DiscardAttached(old->built.get());
  }
  old->op->cancelled = true;
  Finish(*old->op);
  if (old->built && world_.builds().IsBuilding(old->built.get())) {
    // Its builder is still running: AdvanceLoads drops the rest of it when it returns.
    supersededInBuild_.push_back(std::move(old));
  } else if (old->built) {
    // Inside a frame the sweep waits for the frame end (it would free what this frame
    // destroyed while callers still hold it); the scene lives until its objects are freed.
    if (world_.engine.inFrame()) retired_.push_back(std::move(old->built));
    else world_.destroys().Sweep();
  }
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestLoad(int buildIndex, const std::string& requestedName,
                                                         bool async) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  op->sceneName = NameAt(buildIndex);
  // Checked before Supersede, so a request for an unknown scene leaves the load under way
  // untouched.
  if (buildIndex < 0 || buildIndex >= buildCount()) {
    Debug::LogError(Str("[SceneManager] Scene '", requestedName,
                        "' couldn't be loaded because it has not been added to the build list"));
    op->failed = true;
    op->sceneName = requestedName;
    Finish(*op);
    return op;
  }
  if (pending_) Supersede(op->sceneName);
  pending_ = std::make_unique<PendingLoad>();
  pending_->op = op;
  pending_->buildIndex = buildIndex;
  pending_->async = async;
  pending_->requestedFrame = world_.frame.frameCount;
  // Outside a frame a plain load runs to its end here, so the returned operation can already be
  // done before the caller is able to set completed.
  if (!async && !world_.engine.inFrame() && !switching_) AdvanceLoads();
  return op;
}

void SceneLoader::AdvanceLoads() {
  if (!pending_) return;
  PendingLoad& p = *pending_;
  if (!p.built) {
    // An async load asked for during frame 12 is passed over for the rest of that frame and can be
    // built from frame 13 on.
    if (p.async && world_.frame.frameCount <= p.requestedFrame && world_.engine.inFrame()) return;
    p.built = NewScene(NameAt(p.buildIndex), p.buildIndex);
    Scene* raw = p.built.get();
    // A copy, because the builder may change the build list and so move or destroy the entry it
    // was started from.
    SceneBuilder builder = buildList_[static_cast<size_t>(p.buildIndex)].builder;
    world_.builds().Begin(raw);
    try {
      if (builder) builder();
    } catch (const std::exception& e) {
      // The load goes on after this error and can activate with whatever the builder had made so
      // far.
      Debug::LogError(Str("[SceneManager] Building scene '", raw->name_, "' failed: ", e.what()));
    }
    world_.builds().End();
    // The superseded load is kept in supersededInBuild_ while its builder runs, so its address
    // can't have been reused by the new one and the comparison holds.
    if (!pending_ || pending_.get() != &p) {
      // The builder started another load: what it made after asking goes too.
      for (auto it = supersededInBuild_.begin(); it != supersededInBuild_.end(); ++it) {
        if ((*it)->built.get() != raw) continue;
        for (GameObject* r : world_.objects().RootsOf(raw)) world_.destroys().Mark(r);
        world_.builds().DiscardAttached(raw);
        retired_.push_back(std::move((*it)->built));
        supersededInBuild_.erase(it);
        break;
      }
      if (!world_.engine.inFrame()) world_.destroys().Sweep();
      return;
    }
    p.op->progress = 0.9f;
  }
  if (!p.async || p.op->allowSceneActivation) {
    // Moved out first, so a load requested during the activation becomes the new pending one and
    // doesn't supersede this.
    auto load = std::move(pending_);
    Scene* raw = load->built.get();
    scenes_.push_back(std::move(load->built));
    Activate(raw);
    load->op->progress = 1.0f;
    Finish(*load->op);
    SceneInfo info{raw->name_, raw->buildIndex_};
    Debug::Log(Str("[SceneManager] Scene '", info.name, "' (", info.buildIndex, ") loaded"));
    sceneLoaded_.Invoke(info);
    // A load asked for during the switch (from an OnDestroy) follows it.
    if (pending_ && !pending_->async && !world_.engine.inFrame() && !switching_) AdvanceLoads();
  }
}

// Only marks the objects. pending_ is left in place because the scene must outlive them;
// DropPending is there to free it afterwards.
void SceneLoader::DiscardPendingBuild() {
  if (!pending_ || !pending_->built) return;
  for (GameObject* r : world_.objects().RootsOf(pending_->built.get())) world_.destroys().Mark(r);
  world_.builds().DiscardAttached(pending_->built.get());
}

}  // namespace engine

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct BuildEntry {
  std::string name;
  SceneBuilder builder;
};
std::vector<BuildEntry>& BuildList() {
  static std::vector<BuildEntry> list;
  return list;
}
Event<const SceneInfo&>& LoadedEvent() {
  static Event<const SceneInfo&> e;
  return e;
}
int IndexOf(const std::string& name) {
  auto& l = BuildList();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const { return World::Get().RootsOf(this); }

void SceneManager::AddToBuild(const std::string& name, SceneBuilder builder) {
  int i = IndexOf(name);
  if (i >= 0) BuildList()[static_cast<size_t>(i)].builder = std::move(builder);
  else BuildList().push_back({name, std::move(builder)});
}
void SceneManager::ClearBuildList() { BuildList().clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }
std::string SceneManager::GetSceneNameByBuildIndex(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) return "";
  return BuildList()[static_cast<size_t>(index)].name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name) {
  return World::Get().RequestLoad(IndexOf(name), name, false);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex) {
  return World::Get().RequestLoad(buildIndex, Str("#", buildIndex), false);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return World::Get().RequestLoad(IndexOf(name), name, true);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return World::Get().RequestLoad(buildIndex, Str("#", buildIndex), true);
}

SceneInfo SceneManager::GetActiveScene() {
  Scene* s = World::Get().activeScene();
  if (!s) return {};
  return {s->name(), s->buildIndex()};
}
Scene* SceneManager::activeScene() { return World::Get().activeScene(); }
Scene* SceneManager::settingsScene() {
  World* w = World::TryGet();
  return w ? w->creationScene() : nullptr;
}
Event<const SceneInfo&>& SceneManager::sceneLoaded() { return LoadedEvent(); }

namespace {
void Finish(AsyncOperation& op) {
  op.isDone = true;
  if (op.completed) {
    auto cb = std::move(op.completed);
    op.completed = nullptr;
    cb(op);
  }
}
}  // namespace

std::shared_ptr<AsyncOperation> World::RequestLoad(int buildIndex, const std::string& requestedName, bool async) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  op->sceneName = SceneManager::GetSceneNameByBuildIndex(buildIndex);
  if (buildIndex < 0 || buildIndex >= SceneManager::sceneCountInBuildSettings()) {
    Debug::LogError(Str("[SceneManager] Scene '", requestedName,
                        "' couldn't be loaded because it has not been added to the build list"));
    op->failed = true;
    op->sceneName = requestedName;
    Finish(*op);
    return op;
  }
  if (pending_) {
    Debug::Log(Str("[SceneManager] Load of '", pending_->op->sceneName, "' superseded by '", op->sceneName, "'"));
    auto old = std::move(pending_);
    if (old->built) {
      for (GameObject* r : RootsOf(old->built.get())) MarkDestroyed(r);
      DiscardAttached(old->built.get());
    }
    old->op->cancelled = true;
    Finish(*old->op);
    bool inItsBuild = old->built && std::find(buildTargets_.begin(), buildTargets_.end(), old->built.get()) !=
                                        buildTargets_.end();
    if (inItsBuild) {
      // Its builder is still running: AdvanceSceneLoads drops the rest of it when it returns.
      supersededInBuild_.push_back(std::move(old));
    } else if (old->built) {
      // Inside a frame the sweep waits for the frame end (it would free what this frame
      // destroyed while callers still hold it); the scene lives until its objects are freed.
      if (engine.inFrame()) retiredScenes_.push_back(std::move(old->built));
      else SweepDestroyed();
    }
  }
  pending_ = std::make_unique<PendingLoad>();
  pending_->op = op;
  pending_->buildIndex = buildIndex;
  pending_->async = async;
  pending_->requestedFrame = frameCount;
  if (!async && !engine.inFrame() && !switching_) AdvanceSceneLoads();
  return op;
}

void World::AdvanceSceneLoads() {
  if (!pending_) return;
  PendingLoad& p = *pending_;
  if (!p.built) {
    if (p.async && frameCount <= p.requestedFrame && engine.inFrame()) return;
    auto scene = std::make_unique<Scene>();
    scene->name_ = SceneManager::GetSceneNameByBuildIndex(p.buildIndex);
    scene->buildIndex_ = p.buildIndex;
    scene->handle_ = ++nextSceneHandle_;
    Scene* raw = scene.get();
    p.built = std::move(scene);
    SceneBuilder builder;
    {
      auto& l = BuildList();
      builder = l[static_cast<size_t>(p.buildIndex)].builder;
    }
    BeginBuild(raw);
    try {
      if (builder) builder();
    } catch (const std::exception& e) {
      Debug::LogError(Str("[SceneManager] Building scene '", raw->name_, "' failed: ", e.what()));
    }
    EndBuild();
    if (!pending_ || pending_.get() != &p) {
      // The builder started another load: what it made after asking goes too.
      for (auto it = supersededInBuild_.begin(); it != supersededInBuild_.end(); ++it) {
        if ((*it)->built.get() != raw) continue;
        for (GameObject* r : RootsOf(raw)) MarkDestroyed(r);
        DiscardAttached(raw);
        retiredScenes_.push_back(std::move((*it)->built));
        supersededInBuild_.erase(it);
        break;
      }
      if (!engine.inFrame()) SweepDestroyed();
      return;
    }
    p.op->progress = 0.9f;
  }
  if (!p.async || p.op->allowSceneActivation) {
    auto load = std::move(pending_);
    Scene* raw = load->built.get();
    scenes_.push_back(std::move(load->built));
    ActivateScene(raw);
    load->op->progress = 1.0f;
    Finish(*load->op);
    SceneInfo info{raw->name_, raw->buildIndex_};
    Debug::Log(Str("[SceneManager] Scene '", info.name, "' (", info.buildIndex, ") loaded"));
    LoadedEvent().Invoke(info);
    // A load asked for during the switch (from an OnDestroy) follows it.
    if (pending_ && !pending_->async && !engine.inFrame() && !switching_) AdvanceSceneLoads();
  }
}

}  // namespace engine

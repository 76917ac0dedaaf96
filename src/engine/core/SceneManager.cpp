/*
 * Forwards the static scene calls to the SceneLoader of the running engine and keeps no state
 * itself. The build list calls and settingsScene look the loader up through TryLoader and handle
 * the case of no engine themselves. Loading, the active scene and the event go through Loader,
 * which has no such branch, so they are for use while an engine runs.
 */
#include "engine/core/Debug.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {

// The build list and the sceneLoaded event belong to the engine that runs: a new engine starts
// with neither scenes nor handlers.
namespace {
SceneLoader* TryLoader() {
  World* w = World::TryGet();
  return w ? &w->scenes() : nullptr;
}
SceneLoader& Loader() { return World::Get().scenes(); }
}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const { return World::Get().objects().RootsOf(this); }

void SceneManager::AddToBuild(const std::string& name, SceneBuilder builder) {
  SceneLoader* l = TryLoader();
  if (!l) {
    Debug::LogError(Str("[SceneManager] Scene '", name, "' not added: no engine is running"));
    return;
  }
  l->AddToBuild(name, std::move(builder));
}
void SceneManager::ClearBuildList() {
  if (SceneLoader* l = TryLoader()) l->ClearBuildList();
}
int SceneManager::sceneCountInBuildSettings() {
  SceneLoader* l = TryLoader();
  return l ? l->buildCount() : 0;
}
std::string SceneManager::GetSceneNameByBuildIndex(int index) {
  SceneLoader* l = TryLoader();
  return l ? l->NameAt(index) : "";
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name) {
  SceneLoader& l = Loader();
  // An unknown name becomes index -1, which RequestLoad turns into a failed operation; the name is
  // passed along for the error log.
  return l.RequestLoad(l.IndexOf(name), name, false);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex) {
  // The text, such as #7, is used only in reporting an index outside the list.
  return Loader().RequestLoad(buildIndex, Str("#", buildIndex), false);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  SceneLoader& l = Loader();
  return l.RequestLoad(l.IndexOf(name), name, true);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Loader().RequestLoad(buildIndex, Str("#", buildIndex), true);
}

SceneInfo SceneManager::GetActiveScene() {
  Scene* s = Loader().activeScene();
  if (!s) return {};
  return {s->name(), s->buildIndex()};
}
Scene* SceneManager::activeScene() { return Loader().activeScene(); }
Scene* SceneManager::settingsScene() {
  SceneLoader* l = TryLoader();
  // creationScene prefers the scene being built, so what a builder sets goes to its own scene.
  return l ? l->creationScene() : nullptr;
}
Event<const SceneInfo&>& SceneManager::sceneLoaded() { return Loader().sceneLoaded(); }

}  // namespace engine

#include "engine/core/PlayerPrefs.h"

#include <filesystem>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/detail/EngineState.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

// The prefs of one engine: loaded from its data folder on first use.
struct PrefsStore {
  std::map<std::string, Value> values;
  bool loaded = false;
  bool dirty = false;
  bool readFailed = false;
  std::filesystem::path file;

  void EnsureLoaded() {
    if (loaded) return;
    loaded = true;
    file = Engine::Current().dataDir() / "prefs.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string err;
    auto text = ReadTextFile(file, &err);
    if (!text) {
      readFailed = true;
      Debug::LogError("[PlayerPrefs] " + err);
      return;
    }
    try {
      auto j = nlohmann::json::parse(*text);
      if (!j.is_object()) throw std::runtime_error("top level is not an object");
      for (auto& [k, v] : j.items()) {
        if (v.is_number_integer()) values[k] = v.get<int>();
        else if (v.is_number_float()) values[k] = v.get<float>();
        else if (v.is_string()) values[k] = v.get<std::string>();
      }
    } catch (const std::exception& e) {
      values.clear();
      std::filesystem::path bad = file;
      bad += ".bad";
      std::filesystem::rename(file, bad, ec);
      Debug::LogError(Str("[PlayerPrefs] ", file.string(), " could not be read (", e.what(), "); moved aside to ",
                          bad.string(), " and starting with empty prefs"));
    }
  }

  bool Save() {
    EnsureLoaded();
    if (readFailed) {
      Debug::LogError(Str("[PlayerPrefs] Save refused: ", file.string(), " could not be read this run, so it is not written over"));
      return false;
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [k, v] : values) std::visit([&](auto& x) { j[k] = x; }, v);
    std::string err;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!WriteFileAtomic(file, j.dump(2), &err)) {
      Debug::LogError("[PlayerPrefs] Save failed: " + err);
      return false;
    }
    dirty = false;
    return true;
  }
};

PrefsStore& Store() {
  PrefsStore& s = Engine::Current().Service<PrefsStore>();
  s.EnsureLoaded();
  return s;
}

template <class T>
T Get(const std::string& key, T def) {
  auto& v = Store().values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  if (auto* p = std::get_if<T>(&it->second)) return *p;
  return def;
}

template <class T>
void Set(const std::string& key, T value) {
  auto& s = Store();
  s.values[key] = std::move(value);
  s.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) { return Get<int>(key, d); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) { return Get<std::string>(key, d); }
void PlayerPrefs::SetInt(const std::string& key, int v) { Set<int>(key, v); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Set<float>(key, v); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Set<std::string>(key, v); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().values.count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = Store();
  if (s.values.erase(key)) s.dirty = true;
}
void PlayerPrefs::DeleteAll() {
  auto& s = Store();
  s.values.clear();
  s.dirty = true;
}
bool PlayerPrefs::Save() { return Store().Save(); }
bool PlayerPrefs::ReadFailed() { return Store().readFailed; }

namespace detail {
void FlushPrefsOnShutdown(Engine& engine) {
  if (auto* s = engine.FindService<PrefsStore>())
    if (s->dirty) s->Save();
}
}  // namespace detail

}  // namespace engine

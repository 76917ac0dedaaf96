#include "engine/core/PlayerPrefs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/detail/EngineState.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A float as the file wrote it, exact. JSON cannot say whether 12345.0 was meant as an int
// (another program's "coins") or a float, so a whole one also reads as an int. A float set by
// the game this run is a plain double: that key holds a float.
struct FileFloat {
  double value;
};
// Floats are held as double, so a file's number keeps its exact value.
using Value = std::variant<int, double, std::string, FileFloat>;

// Deeper nesting than this cannot come from us, and writing it back would recurse that deep.
constexpr int kMaxDepth = 128;
constexpr int kMaxBadCopies = 100;

const char* TypeName(const Json& v) {
  if (v.is_boolean()) return "a boolean";
  if (v.is_null()) return "null";
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  if (v.is_string()) return "a string";
  if (v.is_number_float()) return "a float";
  if (v.is_number()) return "an integer";
  return "a value of another kind";
}

// The prefs of one engine: loaded from its data folder on first use.
struct PrefsStore {
  // The file's members as read, with this run's changes: what the next save writes. Members we
  // cannot read (other types, numbers that do not fit) stay here untouched.
  Json doc = Json::object();
  // The values Get* can read, by key.
  std::map<std::string, Value> values;
  // Keys set this run to a value that cannot be written (a string that is not UTF-8, a float
  // that is not finite); the file keeps its stored value for them.
  std::map<std::string, std::string> unsaveable;
  std::set<std::string> mismatchLogged;
  bool loaded = false;
  bool dirty = false;
  bool readFailed = false;
  fs::path file;

  void EnsureLoaded() {
    if (loaded) return;
    loaded = true;
    file = Engine::Current().dataDir() / "prefs.json";
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if (st.type() == fs::file_type::not_found) return;
    if (ec) return RefuseUnreadable(ec.message());
    std::string err;
    auto text = ReadTextFile(file, &err);
    if (!text) return RefuseUnreadable(err);
    Json parsed;
    try {
      parsed = Json::parse(*text, [](int depth, nlohmann::json::parse_event_t, Json&) {
        if (depth > kMaxDepth) throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return true;
      });
      if (!parsed.is_object()) throw std::runtime_error("top level is not an object");
    } catch (const std::exception& e) {
      return MoveAside(e.what());
    }
    doc = std::move(parsed);
    for (auto& [k, v] : doc.items()) Take(k, v);
  }

  void RefuseUnreadable(const std::string& why) {
    readFailed = true;
    Debug::LogError(Str("[PlayerPrefs] ", file.string(), " exists but could not be read (", why,
                        "); the game goes on without saving prefs this run, so the file is not written over"));
  }

  // A file that does not parse is kept for a person to look at: the first free name of
  // prefs.json.bad, prefs.json.bad.1, ... so an earlier copy is never replaced.
  void MoveAside(const std::string& why) {
    std::string moveError = "no free name for a copy";
    for (int i = 0; i < kMaxBadCopies; ++i) {
      fs::path bad = file;
      bad += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
      std::error_code ec;
      if (fs::symlink_status(bad, ec).type() != fs::file_type::not_found) continue;
      fs::rename(file, bad, ec);
      if (!ec) {
        Debug::LogError(Str("[PlayerPrefs] ", file.string(), " could not be read (", why, "); moved aside to ",
                            bad.string(), " and starting with empty prefs"));
        return;
      }
      moveError = ec.message();
      break;
    }
    readFailed = true;
    Debug::LogError(Str("[PlayerPrefs] ", file.string(), " could not be read (", why, ") and could not be moved aside (",
                        moveError, "); the game goes on without saving prefs this run, so the file is not written over"));
  }

  void Take(const std::string& key, const Json& v) {
    if (v.is_string()) {
      values[key] = v.get<std::string>();
    } else if (v.is_number_unsigned() || v.is_number_integer()) {
      bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                         : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
      if (fits) values[key] = static_cast<int>(v.get<std::int64_t>());
      else Refused(key, v, "does not fit a 32-bit integer");
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) values[key] = FileFloat{d};
      else Refused(key, v, "does not fit a float");
    } else {
      Debug::LogWarning(Str("[PlayerPrefs] Key '", key, "' holds ", TypeName(v),
                            ", not an int, float or string; it is kept as stored"));
    }
  }

  void Refused(const std::string& key, const Json& v, const char* why) {
    Debug::LogError(Str("[PlayerPrefs] Key '", key, "' holds ", v.dump(), ", which ", why,
                        "; it reads as the default and is kept as stored unless the game sets it"));
  }

  template <class T>
  T Get(const std::string& key, T def, const char* wanted) {
    auto it = values.find(key);
    if (it != values.end()) {
      if (auto* p = std::get_if<T>(&it->second)) return *p;
      if (auto* f = std::get_if<FileFloat>(&it->second)) {
        double d = f->value;
        if constexpr (std::is_same_v<T, double>) return d;
        if constexpr (std::is_same_v<T, int>)
          if (d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
      }
    } else if (!doc.contains(key)) {
      return def;
    }
    if (mismatchLogged.insert(key).second) {
      std::string held = "a value of another type";
      if (it == values.end() || !std::holds_alternative<std::string>(it->second)) {
        auto d = doc.find(key);
        if (d != doc.end()) held = d->dump();
        if (held.size() > 80) held = held.substr(0, 77) + "...";
      }
      Debug::LogError(Str("[PlayerPrefs] Key '", key, "' is not ", wanted, " (it holds ", held, "); reading the default"));
    }
    return def;
  }

  void Set(const std::string& key, Value v, Json stored, const char* unsaveableWhy) {
    values[key] = std::move(v);
    mismatchLogged.erase(key);
    if (unsaveableWhy) {
      unsaveable[key] = unsaveableWhy;
    } else {
      unsaveable.erase(key);
      doc[key] = std::move(stored);
    }
    dirty = true;
  }

  bool Save() {
    EnsureLoaded();
    if (readFailed) {
      Debug::LogError(Str("[PlayerPrefs] Save refused: ", file.string(),
                          " could not be read this run, so it is not written over"));
      return false;
    }
    std::string text;
    try {
      text = doc.dump(2);
    } catch (const std::exception& e) {
      Debug::LogError(Str("[PlayerPrefs] Save failed: ", e.what()));
      return false;
    }
    std::string err;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!WriteFileAtomic(file, text, &err)) {
      Debug::LogError("[PlayerPrefs] Save failed: " + err);
      return false;
    }
    dirty = !unsaveable.empty();
    if (unsaveable.empty()) return true;
    std::string keys;
    for (auto& [k, why] : unsaveable) keys += Str(keys.empty() ? "" : ", ", "'", k, "' (", why, ")");
    Debug::LogError(Str("[PlayerPrefs] Save left out ", keys, "; the file keeps their stored values"));
    return false;
  }
};

PrefsStore& Store() {
  PrefsStore& s = Engine::Current().Service<PrefsStore>();
  s.EnsureLoaded();
  return s;
}

bool IsWritableText(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) { return Store().Get<int>(key, d, "an int"); }
float PlayerPrefs::GetFloat(const std::string& key, float d) {
  return static_cast<float>(Store().Get<double>(key, d, "a float"));
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
  return Store().Get<std::string>(key, d, "a string");
}
void PlayerPrefs::SetInt(const std::string& key, int v) { Store().Set(key, v, Json(v), nullptr); }
void PlayerPrefs::SetFloat(const std::string& key, float v) {
  double d = v;
  Store().Set(key, d, Json(d), std::isfinite(d) ? nullptr : "not a finite number");
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
  bool ok = IsWritableText(v);
  Store().Set(key, v, ok ? Json(v) : Json(), ok ? nullptr : "not valid UTF-8");
}
bool PlayerPrefs::HasKey(const std::string& key) {
  auto& s = Store();
  return s.values.count(key) > 0 || s.doc.contains(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = Store();
  bool had = s.values.erase(key) + s.doc.erase(key) + s.unsaveable.erase(key) > 0;
  s.mismatchLogged.erase(key);
  if (had) s.dirty = true;
}
void PlayerPrefs::DeleteAll() {
  auto& s = Store();
  s.values.clear();
  s.doc = Json::object();
  s.unsaveable.clear();
  s.mismatchLogged.clear();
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

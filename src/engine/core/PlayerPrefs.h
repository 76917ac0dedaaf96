// The key-value preference store: int, float and string values by key, kept in
// "prefs.json" in the data folder. Save writes the file atomically; values not yet saved are
// also written at a clean engine shutdown. A file that does not parse is moved aside to
// "prefs.json.bad" (with an error log) and the game starts with empty prefs.
// A key holds one type: Get of another type returns the default.
#pragma once

#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes every value to disk now. Returns false (with an error log) when the write failed.
  static bool Save();
  // True when a prefs file exists but could not be read this run; nothing is then written over it.
  static bool ReadFailed();
};

}  // namespace engine

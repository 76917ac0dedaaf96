// The key-value preference store: int, float and string values by key, kept in
// "prefs.json" in the data folder. Save writes the file atomically; values not yet saved are
// also written at a clean engine shutdown.
// - A file that does not parse is moved aside to "prefs.json.bad" (or the first free
//   "prefs.json.bad.N", so earlier copies stay) and the game starts with empty prefs.
// - A file that exists but cannot be read (no permission, a folder in its place), or a bad
//   file that cannot be moved aside, is never written over in that run: ReadFailed() is true
//   and Save returns false.
// - Members this store cannot hold (booleans, nulls, arrays, objects, integers outside 32
//   bits, floats outside float range) are written back as they were, unless the game sets or
//   deletes that key. Every key in the file counts for HasKey.
// A key holds one type: Get of another type returns the default, with an error log once per
// key. The one exception: GetInt reads a whole number the file holds as a float (12345.0), as
// another program may write an int; a float the game set this run stays a float.
// Strings that are not UTF-8 and floats that are not finite are held for this run but not
// written: Save writes the rest, keeps the stored values of those keys and returns false.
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

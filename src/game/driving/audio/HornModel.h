// The horn pack's configuration: the text asset "LocoHorn" inside a horn pack, naming for each
// of the two horns its start, loop and end clips (asset names in the same pack). A horn whose
// start is "NA" (any letter case) is absent from the pack; a horn missing from the text
// altogether (no object under its key) reads as nothing.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct HornAudio {
  std::string start;
  std::string loop;
  std::string end;
};

struct HornModel {
  std::optional<HornAudio> hornA;
  std::optional<HornAudio> hornB;
};

inline void from_json(const nlohmann::json& j, HornAudio& h) {
  auto text = [&j](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  h.start = text("start");
  h.loop = text("loop");
  h.end = text("end");
}

inline void from_json(const nlohmann::json& j, HornModel& m) {
  auto horn = [&j](const char* key) -> std::optional<HornAudio> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return std::nullopt;
    return it->get<HornAudio>();
  };
  m.hornA = horn("hornA");
  m.hornB = horn("hornB");
}

inline void to_json(nlohmann::json& j, const HornAudio& h) { j = {{"start", h.start}, {"loop", h.loop}, {"end", h.end}}; }
inline void to_json(nlohmann::json& j, const HornModel& m) {
  j = nlohmann::json::object();
  if (m.hornA) j["hornA"] = *m.hornA;
  if (m.hornB) j["hornB"] = *m.hornB;
}

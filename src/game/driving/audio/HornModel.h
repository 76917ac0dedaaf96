// The horn pack's configuration: the text asset "LocoHorn" inside a horn pack, naming for each
// of the two horns its start, loop and end clips (asset names in the same pack). A horn whose
// start is "NA" (any letter case) is absent from the pack; a horn missing from the text
// altogether (no object under its key) reads as nothing. Keys are found in any letter case, as
// the other pack and record texts are.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/JsonRecord.h"

struct HornAudio {
  std::string start;
  std::string loop;
  std::string end;
};

struct HornModel {
  std::optional<HornAudio> hornA;
  std::optional<HornAudio> hornB;
};

// Readers for either JSON flavour (pack texts are read as ordered documents).
template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, HornAudio& h) {
  auto text = [&j](const char* key) {
    const BasicJsonType* v = engine::json_records::FindMember(j, key);
    return v && v->is_string() ? v->template get<std::string>() : std::string();
  };
  h.start = text("start");
  h.loop = text("loop");
  h.end = text("end");
}

template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, HornModel& m) {
  auto horn = [&j](const char* key) -> std::optional<HornAudio> {
    const BasicJsonType* v = engine::json_records::FindMember(j, key);
    if (!v || !v->is_object()) return std::nullopt;
    return v->template get<HornAudio>();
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

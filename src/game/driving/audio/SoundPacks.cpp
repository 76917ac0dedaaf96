/*
 * Packs are built wholly in memory: the configuration text and the WAV-encoded clips become bundle
 * items, and BuildBundle joins them into one byte block. Putting that block on disk is a separate
 * step, WritePack. The two default builders differ in their JSON and clips but share
 * BuildSoundPack. Names in the JSON must equal the clip names, because HornsManager finds its
 * clips by them.
 */
#include "game/driving/audio/SoundPacks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/io/BundleWriter.h"
#include "game/driving/audio/TrainSounds.h"

namespace game::driving {

namespace {
// WAV fields are little-endian, so the low byte goes first on any host: 0x1234 is stored as 34 12.
void Put16(engine::Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(engine::Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters without the terminator, so the tag must have at least four.
void PutTag(engine::Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
}  // namespace

engine::Bytes EncodeWav(const engine::AudioClip& clip) {
  // Values below 1 are raised to 1, so the header never states zero channels or a zero rate.
  const auto channels = static_cast<std::uint32_t>(std::max(1, clip.channels()));
  const auto rate = static_cast<std::uint32_t>(std::max(1, clip.frequency()));
  const auto& samples = clip.data();
  // Two bytes per sample value, over all channels: 1000 values give 2000 data bytes and a file of
  // 2044.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  engine::Bytes b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // Counts what follows this field: 4 bytes for "WAVE", 24 for the format block, 8 for the data
  // header, then the samples.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, rate);
  // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  Put32(b, rate * channels * 2);
  Put16(b, static_cast<std::uint16_t>(channels * 2));
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (float s : samples) {
    // Clamping first keeps loud samples from wrapping round to the opposite sign. The scale is
    // symmetric: 1 gives 32767, -1 gives -32767, and 0.5 rounds to 16384.
    auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put16(b, static_cast<std::uint16_t>(v));
  }
  return b;
}

engine::Bytes BuildSoundPack(const std::string& configName, const std::string& configJson,
                             const std::vector<std::shared_ptr<engine::AudioClip>>& clips, std::string* error) {
  std::vector<engine::BundleItem> items;
  items.push_back({configName, engine::AssetKind::Text, configName + ".json",
                   engine::Bytes(configJson.begin(), configJson.end())});
  for (const auto& clip : clips) {
    // A null clip is left out without an error, even if the configuration names it.
    if (!clip) continue;
    items.push_back({clip->name, engine::AssetKind::Audio, clip->name + ".wav", EncodeWav(*clip)});
  }
  return engine::BuildBundle(items, error);
}

engine::Bytes BuildDefaultTrackSoundPack() {
  static const char* kKeys[] = {"Zero_Ten",       "Ten_Twenty",       "Twenty_Thirty",       "Thirty_Fourty",
                                "Fourty_Fifty",   "Fifty_Sixty",      "Sixty_Seventy",       "Seventy_Eighty",
                                "Eighty_Ninety",  "Ninety_Hundred",   "Hundred_OneTen",      "OneTen_OneTwenty",
                                "OneTwenty_OneThirty", "OneThirty_OneForty", "OneForty_OneFifty"};
  // The ordered flavour keeps insertion order, so the text lists the speed bands from low to high.
  nlohmann::ordered_json config = nlohmann::ordered_json::object();
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int i = 0; i < 15; ++i) {
    auto source = TrainSounds::Rolling(i);
    // Renaming works on a copy, so the clip held by TrainSounds keeps its own name. The source is
    // dereferenced unchecked and must exist for 0 to 14.
    auto clip = std::make_shared<engine::AudioClip>(*source);
    clip->name = "Track_" + std::to_string(i);
    config[kKeys[i]] = clip->name;
    clips.push_back(clip);
  }
  return BuildSoundPack("TrackSound", config.dump(2), clips);
}

engine::Bytes BuildDefaultHornPack() {
  nlohmann::ordered_json config = nlohmann::ordered_json::object();
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (const char* horn : {"A", "B"}) {
    std::string prefix = std::string("Horn") + horn + "_";
    // For "A" this writes the key "hornA" with the names "HornA_start", "HornA_loop" and
    // "HornA_end". The clips are packed uncopied under their own names, which must match these.
    config[std::string("horn") + horn] = {{"start", prefix + "start"}, {"loop", prefix + "loop"}, {"end", prefix + "end"}};
    for (const char* part : {"start", "loop", "end"}) clips.push_back(TrainSounds::Get(prefix + part));
  }
  return BuildSoundPack("LocoHorn", config.dump(2), clips);
}

bool WritePack(const std::filesystem::path& folder, const std::string& fileName, const engine::Bytes& bytes,
               std::string* error) {
  // Checked before the folder is made, so a rejected name leaves the disk untouched.
  if (!engine::IsPlainFileName(fileName)) {
    if (error) *error = "not a plain file name: " + fileName;
    return false;
  }
  std::error_code ec;
  // The error_code form reports failure without throwing, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = folder.string() + ": " + ec.message();
    return false;
  }
  return engine::WriteFileAtomic(folder / fileName, bytes, error);
}

}  // namespace game::driving

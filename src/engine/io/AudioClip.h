// A sound in memory: interleaved float samples in -1..1. Decoded from WAV, OGG or FLAC with
// libsndfile, or made by code (Create + SetData) for synthesised sounds.
//
// The samples live in a shared, immutable-once-shared buffer: the mixer's audio thread holds
// its own reference to what it is reading (sharedData), so a clip emptied, refilled or
// destroyed on the main thread never changes samples under the audio thread. SetData copies
// the buffer first when anyone else still holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

class AudioClip {
 public:
  // Upper bound on decoded samples (all channels) a file may claim: a forged header cannot
  // make the decoder allocate without limit. 64 Mi samples = 256 MiB of floats.
  static constexpr long long kMaxDecodedSamples = 64LL * 1024 * 1024;

  AudioClip() = default;

  // A silent clip. Negative or zero counts give an empty clip (channels and frequency are
  // then at least 1, so length() stays finite).
  static std::shared_ptr<AudioClip> Create(std::string name, int samplesPerChannel, int channels,
                                           int frequency);
  // Decodes WAV, OGG/Vorbis or FLAC from memory. nullptr (and `error`) when the bytes are not
  // a sound libsndfile can read.
  static std::shared_ptr<AudioClip> Decode(const Bytes& data, std::string name = {},
                                           std::string* error = nullptr);
  static std::shared_ptr<AudioClip> Decode(const std::uint8_t* data, std::size_t size, std::string name = {},
                                           std::string* error = nullptr);

  std::string name;

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Samples per channel.
  int samples() const { return samples_; }
  // Seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }

  // Copies interleaved samples in from sample frame `offsetSamples`. Values that would run past
  // the end are dropped. False when the offset lies outside the clip.
  bool SetData(std::span<const float> data, int offsetSamples = 0);
  // Copies interleaved samples out from frame `offsetSamples`; positions past the end read 0.
  // False when the offset lies outside the clip.
  bool GetData(std::span<float> data, int offsetSamples = 0) const;

  // All samples, interleaved: samples() * channels() values.
  const std::vector<float>& data() const { return *data_; }
  // The same samples as a reference that stays valid (and unchanged) however the clip changes.
  std::shared_ptr<const std::vector<float>> sharedData() const { return data_; }

 private:
  int frequency_ = 44100;
  int channels_ = 1;
  int samples_ = 0;
  // Never null. Written in place only while this clip holds the sole reference.
  std::shared_ptr<std::vector<float>> data_ = std::make_shared<std::vector<float>>();
  std::vector<float>& WritableData();
};

}  // namespace engine

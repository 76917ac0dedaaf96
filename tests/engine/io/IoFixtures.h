// Small media and bundle fixtures made in the test itself: nothing binary is kept in the tree.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/io/Texture2D.h"

namespace io_fixtures {

// A PNG of the given size in one colour, with a marker pixel at (0, 0).
inline engine::Bytes MakePng(int w, int h, engine::Color32 fill = {10, 20, 30, 255}) {
  engine::Texture2D t(w, h, fill);
  t.SetPixel(0, 0, engine::Color32{255, 0, 0, 255});
  return t.EncodeToPNG();
}

// A PNG that does not compress: sizes of bundles holding it are predictable.
inline engine::Bytes MakeNoisePng(int w, int h, unsigned seed = 1) {
  engine::Texture2D t(w, h);
  for (auto& b : t.pixels()) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return t.EncodeToPNG();
}

// A sine tone encoded by libsndfile in the given major format (SF_FORMAT_WAV, _OGG, _FLAC).
inline engine::Bytes MakeSound(int format, int frames, int channels, int rate,
                               const std::filesystem::path& scratch) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  if (format == SF_FORMAT_OGG) info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  else if (format == SF_FORMAT_FLAC) info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  else info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(scratch.string().c_str(), SFM_WRITE, &info);
  if (!f) return {};
  std::vector<float> buf(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) buf[static_cast<std::size_t>(i) * channels + c] = 0.5f * std::sin(i * 0.05f);
  sf_writef_float(f, buf.data(), frames);
  sf_close(f);
  auto bytes = engine::ReadBinaryFile(scratch);
  std::filesystem::remove(scratch);
  return bytes ? *bytes : engine::Bytes{};
}

inline engine::Bytes MakeWav(int frames, int channels, int rate, const std::filesystem::path& scratch) {
  return MakeSound(SF_FORMAT_WAV, frames, channels, rate, scratch);
}

}  // namespace io_fixtures

#include <chrono>
#include <functional>
#include <thread>

#include "engine/io/BundleWriter.h"

namespace io_fixtures {

// Steps the engine until `done` holds. Bundle opens finish on a real worker thread, so the
// bound is generous wall-clock time rather than a frame count.
template <class StepFn>
bool StepUntil(StepFn step, const std::function<bool()>& done, double wallSeconds = 60) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

inline void WriteFile(const std::filesystem::path& p, const engine::Bytes& b) {
  std::filesystem::create_directories(p.parent_path());
  engine::WriteFileAtomic(p, b);
}
inline void WriteFile(const std::filesystem::path& p, const std::string& s) {
  WriteFile(p, engine::Bytes(s.begin(), s.end()));
}

// Packs `dir` into `out` the way trainsim-pack does; empty string on success, else the error.
inline std::string Pack(const std::filesystem::path& dir, const std::filesystem::path& out) {
  std::string error;
  return engine::PackFolder(dir, out, &error) ? std::string() : error;
}

}  // namespace io_fixtures

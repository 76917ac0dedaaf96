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

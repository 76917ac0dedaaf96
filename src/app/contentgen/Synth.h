// The sounds of the sample store, made by code from the descriptions' numbers: horn parts, the
// fifteen rolling bands of a track-sound pack and station chimes. Mono float samples at kRate.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Files.h"

namespace contentgen {

constexpr int kRate = 22050;

struct HornRecipe {
  std::vector<double> tonesHz;    // played together (a chord)
  std::vector<double> harmonics;  // level of the 1st, 3rd, 5th ... odd harmonic
  double startSeconds = 0.3, loopSeconds = 1.0, endSeconds = 0.5;
};

struct TrackRecipe {
  double rumble = 0.08, rumblePerBand = 0.02;   // low-passed noise level, and its growth per band
  double clacksPerLoop = 2, clacksPerBand = 1;  // rail-joint clacks in a 2 s loop at band 0, and per band
  double clackHz = 180, clackLevel = 0.3;
};

// "start" swells in, "loop" holds (whole cycles of the chord's first tone at each end, so the
// seam is quiet), "end" dies away.
std::vector<float> HornPart(const HornRecipe& recipe, const std::string& part);
// A 2 s loop for speed band 0..14: the clatter quickens with the band.
std::vector<float> TrackBand(const TrackRecipe& recipe, int band);
// Notes one after the other (0.35 s each, a soft bell decay), then `tailSeconds` of silence.
std::vector<float> Chime(const std::vector<double>& notesHz, double tailSeconds = 0.2);

// 16-bit PCM mono WAV bytes.
engine::Bytes EncodeWav(const std::vector<float>& samples, int rate = kRate);

}  // namespace contentgen

/*
 * Computes horn, track and chime sounds as float samples and packs such samples into WAV bytes.
 * The three generators size their buffer first, fill it by time in seconds, and keep the result
 * within -1 to 1, by scaling in HornPart and by clamping in the other two. EncodeWav is
 * independent of them and takes samples from any source. Nothing random or shared is involved, so
 * equal input gives equal sound.
 */
#include "app/contentgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contentgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Fractions of a sample are cut off: 0.35 s gives 7717. Negative times give an empty buffer.
std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate); }

// Little-endian fields written in place into a buffer sized beforehand.
struct Writer {
  engine::Bytes& b;
  std::size_t at = 0;
  void U16(std::uint16_t v) {
    b[at++] = static_cast<std::uint8_t>(v & 0xFF);
    b[at++] = static_cast<std::uint8_t>(v >> 8);
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }
  // The array size admits four-letter literals, whose closing zero isn't written.
  void Tag(const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<std::uint8_t>(tag[i]);
  }
};

// Fixed seed, so every build makes the same bytes.
struct Noise {
  unsigned state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // Takes the middle bits, since the low bits of such a generator repeat quickly, and maps them
    // to -1 up to just below 1.
    return static_cast<float>((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
  }
};
}  // namespace

std::vector<float> HornPart(const HornRecipe& recipe, const std::string& part) {
  double seconds = part == "start" ? recipe.startSeconds : part == "loop" ? recipe.loopSeconds : recipe.endSeconds;
  // Stretches or shortens the loop to whole cycles of the first tone, at least one: 1 s at 220.4
  // Hz becomes 220 cycles, about 0.998 s.
  if (part == "loop" && !recipe.tonesHz.empty() && recipe.tonesHz.front() > 0)
    seconds = std::max(1.0, std::round(seconds * recipe.tonesHz.front())) / recipe.tonesHz.front();
  std::vector<float> b(Samples(seconds));
  double norm = 0;
  // The loudest possible sum, so no chord passes 0.8 after the division. Two tones with harmonics
  // 1 and 0.5 give 3.
  for (double h : recipe.harmonics) norm += std::abs(h);
  norm *= static_cast<double>(std::max<std::size_t>(1, recipe.tonesHz.size()));
  if (norm <= 0) norm = 1;
  for (std::size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The swell reaches full level at 80% of the part, 0.24 s of 0.3, and then holds.
    double env = part == "start" ? std::min(1.0, t / (0.8 * seconds))
                 : part == "end" ? std::max(0.0, 1.0 - t / seconds)
                                 : 1.0;
    double v = 0;
    for (double tone : recipe.tonesHz)
      for (std::size_t h = 0; h < recipe.harmonics.size(); ++h)
        v += recipe.harmonics[h] * std::sin(kTwoPi * tone * static_cast<double>(2 * h + 1) * t);
    b[i] = static_cast<float>(0.8 * env * v / norm);
  }
  return b;
}

std::vector<float> TrackBand(const TrackRecipe& recipe, int band) {
  const double seconds = 2.0;
  std::vector<float> b(Samples(seconds));
  Noise n;
  float low = 0;
  // A whole number of clacks per loop, so the loop has no stumble at its seam.
  const double clacks = std::max(1.0, std::round(recipe.clacksPerLoop + recipe.clacksPerBand * band));
  const double rumble = recipe.rumble + recipe.rumblePerBand * band;
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Moves 5% of the way to each new noise value, which leaves a low rumble without hiss.
    low += 0.05f * (n.Next() - low);
    double t = static_cast<double>(i) / kRate;
    double beat = std::fmod(t * clacks / seconds, 1.0);
    // The clack fills the first 3% of a beat, so it shortens as beats quicken: 30 ms at 2 clacks
    // per loop, 3.75 ms at 16. It has decayed to under a thousandth by the cut.
    double clack = beat < 0.03 ? std::exp(-beat * 250) * std::sin(kTwoPi * recipe.clackHz * t) : 0.0;
    b[i] = std::clamp(static_cast<float>(rumble * low * 4 + recipe.clackLevel * clack), -1.0f, 1.0f);
  }
  return b;
}

std::vector<float> Chime(const std::vector<double>& notesHz, double tailSeconds) {
  const double note = 0.35;
  std::vector<float> b(Samples(note * static_cast<double>(notesHz.size()) + tailSeconds + 0.6));
  for (std::size_t k = 0; k < notesHz.size(); ++k) {
    const std::size_t from = Samples(note * static_cast<double>(k));
    // Each note rings on to the end of the buffer, under the later ones, so the clamp waits until
    // the sum is complete.
    for (std::size_t i = from; i < b.size(); ++i) {
      double t = static_cast<double>(i - from) / kRate;
      double v = std::exp(-t * 4.0) * (std::sin(kTwoPi * notesHz[k] * t) + 0.3 * std::sin(kTwoPi * 2 * notesHz[k] * t));
      b[i] += static_cast<float>(0.3 * v);
    }
  }
  for (float& v : b) v = std::clamp(v, -1.0f, 1.0f);
  return b;
}

engine::Bytes EncodeWav(const std::vector<float>& samples, int rate) {
  const auto r = static_cast<std::uint32_t>(std::max(1, rate));
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  engine::Bytes b(44 + std::size_t{dataBytes});
  Writer w{b};
  w.Tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 100 samples make 200 data bytes and 236 here.
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(1);  // mono
  w.U32(r);
  w.U32(r * 2);
  w.U16(2);
  w.U16(16);
  w.Tag("data");
  w.U32(dataBytes);
  for (float s : samples) {
    // Clamping comes before scaling, so loud input can't wrap to the opposite sign; -1 becomes
    // -32767.
    auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    w.U16(static_cast<std::uint16_t>(v));
  }
  return b;
}

}  // namespace contentgen

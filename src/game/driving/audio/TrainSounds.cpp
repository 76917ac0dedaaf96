/*
 * Computes the vehicles' sounds instead of reading audio files. Get looks a name up in the
 * engine's cache and on a miss passes it to Make, which parses the name, picks a generator for the
 * samples and has Clip wrap them as a mono clip. The generators work sample by sample from the
 * time t = i / kRate and depend on nothing but their arguments, so a name gives the same samples
 * each time.
 */
#include "game/driving/audio/TrainSounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Engine.h"

namespace game::driving {

namespace {

constexpr int kRate = 11025;
constexpr double kTwoPi = 6.283185307179586;

struct Cache {
  std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
};

// A small fixed-seed noise source, so every run makes the same sounds.
struct Noise {
  unsigned state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // Takes bits 8 to 23, a value from 0 to 65535, and maps it to -1 up to just below 1; 32768
    // gives 0.
    return static_cast<float>((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
  }
};

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, std::vector<float> buf) {
  // Sums can pass full scale: Rolling at band 14 multiplies its filtered noise by 0.36 * 4 = 1.44
  // before adding the clack.
  for (float& v : buf) v = std::clamp(v, -1.0f, 1.0f);
  auto clip = engine::AudioClip::Create(name, static_cast<int>(buf.size()), 1, kRate);
  clip->SetData(buf);
  return clip;
}

// A diesel-like drone: a fundamental with harmonics; whole cycles per loop so it loops cleanly.
std::vector<float> Drone(double seconds, double f0, double f1, float amp) {
  std::vector<float> b(static_cast<std::size_t>(seconds * kRate));
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / seconds);
    // The phase is summed step by step because the frequency may slide; the steady engine loop's
    // 45 Hz over 2 s comes to 90 full cycles.
    phase += kTwoPi * f / kRate;
    double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
    b[i] = static_cast<float>(amp * v / 1.75);
  }
  return b;
}

std::vector<float> Rolling(int band) {
  const double seconds = 2.0;
  std::vector<float> b(static_cast<std::size_t>(seconds * kRate));
  Noise n;
  float low = 0;
  // Rail-joint clacks per loop: more at higher bands, always a whole number per loop.
  int clacks = 2 + band;
  float rumble = 0.08f + 0.02f * static_cast<float>(band);
  for (std::size_t i = 0; i < b.size(); ++i) {
    low += 0.05f * (n.Next() - low);  // low-passed noise: the rumble
    double t = static_cast<double>(i) / kRate;
    // beat runs from 0 to 1 between joints. Band 0 has 2 clacks in 2 s, one each second; band 14
    // has 16, spaced 0.125 s apart.
    double beat = std::fmod(t * clacks / seconds, 1.0);
    double clack = beat < 0.02 ? std::exp(-beat * 300) * std::sin(kTwoPi * 180 * t) : 0.0;
    b[i] = rumble * low * 4 + static_cast<float>(0.3 * clack);
  }
  return b;
}

std::vector<float> Squeal() {
  std::vector<float> b(static_cast<std::size_t>(1.5 * kRate));
  for (std::size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / 0.05) * std::min(1.0, (1.5 - t) / 0.1);
    double f = 2400 + 150 * std::sin(kTwoPi * 3 * t);
    b[i] = static_cast<float>(0.25 * env * std::sin(kTwoPi * f * t));
  }
  return b;
}

// A two-tone air horn: a chord of `f` and 1.26 f with odd harmonics; the start swells in, the
// end dies away, the loop holds a whole number of cycles of both tones.
std::vector<float> HornPart(double f, const std::string& part) {
  double seconds = part == "start" ? 0.3 : part == "loop" ? 1.0 : 0.5;
  std::vector<float> b(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The start reaches full level at 0.25 s and holds it for its last 0.05 s, so it meets the
    // loop at the loop's level; the end falls from that level towards zero.
    double env = part == "start" ? std::min(1.0, t / 0.25) : part == "end" ? std::max(0.0, 1.0 - t / seconds) : 1.0;
    double v = 0;
    for (double tone : {f, f * 1.26})
      v += std::sin(kTwoPi * tone * t) + 0.3 * std::sin(3 * kTwoPi * tone * t) + 0.15 * std::sin(5 * kTwoPi * tone * t);
    b[i] = static_cast<float>(0.25 * env * v);
  }
  return b;
}

std::shared_ptr<engine::AudioClip> Make(const std::string& name) {
  if (name == "EngineStart") {
    auto b = Drone(2.5, 20, 45, 0.5f);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] *= std::min(1.0f, static_cast<float>(i) / (0.8f * kRate));
    return Clip(name, std::move(b));
  }
  if (name == "EngineLoop") return Clip(name, Drone(2.0, 45, 45, 0.5f));
  if (name == "BrakeSqueal") return Clip(name, Squeal());
  for (const char* horn : {"HornA_", "HornB_"}) {
    if (name.rfind(horn, 0) != 0) continue;
    std::string part = name.substr(6);
    if (part != "start" && part != "loop" && part != "end") return nullptr;
    return Clip(name, HornPart(horn[4] == 'A' ? 330 : 250, part));
  }
  if (name.rfind("Rolling", 0) == 0) {
    std::string digits = name.substr(7);
    // At most two digits reach stoi, so the number cannot overflow.
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return nullptr;
    int band = std::stoi(digits);
    // Turning the number back into text rejects a leading zero: "07" would otherwise be cached as
    // a second clip for band 7.
    if (band < 0 || band > 14 || std::to_string(band) != digits) return nullptr;
    return Clip(name, Rolling(band));
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<engine::AudioClip> TrainSounds::Get(const std::string& name) {
  auto& cache = engine::Engine::Current().Service<Cache>().clips;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto clip = Make(name);
  // Only successes are stored; an unknown name is parsed again on each call.
  if (clip) cache.emplace(name, clip);
  return clip;
}

}  // namespace game::driving

/*
 * Builds each sound from a recipe: a length in seconds and a function that adds notes to a sample
 * buffer. Get looks in a cache held by the current engine; on a miss, Make allocates the buffer,
 * runs the recipe, clamps the result and wraps it in a mono clip. The recipes are static and
 * shared between engines, while the clips belong to one engine's cache and to whoever holds them.
 */
#include "engine/audio/BuiltInSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Engine.h"

namespace engine {

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

struct Cache {
  std::map<std::string, std::shared_ptr<AudioClip>> clips;
};

// A note: a sine (with a little second harmonic) gliding from f0 to f1 Hz, with a short attack
// and an exponential decay, added into `buf` from `start` seconds.
void AddNote(std::vector<float>& buf, double start, double dur, double f0, double f1, float amp,
             double decay = 8.0, double harmonic = 0.25) {
  auto first = static_cast<long long>(start * kRate);
  auto count = static_cast<long long>(dur * kRate);
  double phase = 0;
  for (long long i = 0; i < count; ++i) {
    long long idx = first + i;
    // Samples outside the buffer are skipped, so a note that runs past the recipe's length is cut
    // off there.
    if (idx < 0 || idx >= static_cast<long long>(buf.size())) continue;
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / dur);
    // The phase is summed step by step because the frequency changes. Using sin(2 pi f t) with the
    // gliding f would overshoot: a glide from 500 to 1000 Hz would end at 1500 Hz.
    phase += kTwoPi * f / kRate;
    // The level rises from 0 over 4 ms, about 88 samples, so the note starts without a click.
    double attack = std::min(1.0, t / 0.004);
    double release = std::min(1.0, (dur - t) / 0.01);  // no click at the note's end
    double env = attack * release * std::exp(-decay * t);
    double v = std::sin(phase) + harmonic * std::sin(2 * phase);
    // Dividing by 1 + harmonic keeps one note within amp, and += lets overlapping notes sum.
    buf[static_cast<std::size_t>(idx)] += static_cast<float>(amp * env * v / (1 + harmonic));
  }
}

std::shared_ptr<AudioClip> Make(const std::string& name, double seconds,
                                const std::function<void(std::vector<float>&)>& fill) {
  std::vector<float> buf(static_cast<std::size_t>(seconds * kRate), 0.0f);
  fill(buf);
  // Overlapping notes can add up past full scale in a louder recipe; the present ones stay within
  // it, at most 0.5 + 0.5 in CoinCredit.
  for (float& v : buf) v = std::clamp(v, -1.0f, 1.0f);
  auto clip = AudioClip::Create(name, static_cast<int>(buf.size()), 1, kRate);
  clip->SetData(buf);
  return clip;
}

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880
// Hz and 57 gives 220 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Four bars of two seconds (C, A minor, F, G): a soft bass note and an arpeggio per bar. Every
// note ends inside its bar, so the clip loops without a seam.
void MenuMusic(std::vector<float>& b) {
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    double t0 = bar * 2.0;
    // The bass is the chord's first note two octaves down: 60 becomes 36, about 65 Hz.
    AddNote(b, t0, 1.95, Midi(chords[bar][0] - 24), Midi(chords[bar][0] - 24), 0.22f, 1.2, 0.4);
    for (int step = 0; step < 8; ++step) {
      // Steps 3 to 5 repeat the chord an octave up, so the first bar plays 60 64 67 72 76 79 60
      // 64.
      int n = chords[bar][step % 3] + (step >= 3 && step < 6 ? 12 : 0);
      AddNote(b, t0 + step * 0.25, 0.24, Midi(n), Midi(n), 0.12f, 6.0);
    }
  }
}

const std::map<std::string, std::pair<double, std::function<void(std::vector<float>&)>>>& Recipes() {
  // A length must reach the end of the last note: CoinCredit's second note starts at 0.08 s and
  // lasts 0.22 s, which gives 0.3.
  static const std::map<std::string, std::pair<double, std::function<void(std::vector<float>&)>>> r = {
      {"MenuMusic", {8.0, MenuMusic}},
      {"ButtonClick", {0.06, [](auto& b) { AddNote(b, 0, 0.06, 1800, 1500, 0.6f, 60); }}},
      {"BackButton", {0.1, [](auto& b) { AddNote(b, 0, 0.1, 900, 600, 0.6f, 30); }}},
      {"PopupOpen", {0.2, [](auto& b) { AddNote(b, 0, 0.2, 500, 1000, 0.5f, 12); }}},
      {"PopupClose", {0.2, [](auto& b) { AddNote(b, 0, 0.2, 1000, 500, 0.5f, 12); }}},
      {"CoinCredit",
       {0.3, [](auto& b) {
          AddNote(b, 0, 0.09, Midi(83), Midi(83), 0.5f, 20);
          AddNote(b, 0.08, 0.22, Midi(88), Midi(88), 0.5f, 14);
        }}},
      {"CoinDebit",
       {0.32, [](auto& b) {
          AddNote(b, 0, 0.14, Midi(76), Midi(76), 0.5f, 14);
          AddNote(b, 0.12, 0.2, Midi(69), Midi(69), 0.5f, 12);
        }}},
      {"MessageAlert",
       {0.45, [](auto& b) {
          AddNote(b, 0, 0.2, Midi(72), Midi(72), 0.4f, 10);
          AddNote(b, 0.1, 0.2, Midi(76), Midi(76), 0.4f, 10);
          AddNote(b, 0.2, 0.25, Midi(79), Midi(79), 0.4f, 8);
        }}},
  };
  return r;
}

}  // namespace

std::shared_ptr<AudioClip> BuiltInSounds::Get(const std::string& name) {
  auto& cache = Engine::Current().Service<Cache>();
  if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second;
  auto& recipes = Recipes();
  auto r = recipes.find(name);
  if (r == recipes.end()) return nullptr;
  auto clip = Make(name, r->second.first, r->second.second);
  cache.clips[name] = clip;
  return clip;
}

const std::vector<std::string>& BuiltInSounds::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    // The map is ordered by key, so the names come out sorted, not in the order written above.
    for (auto& [k, v] : Recipes()) n.push_back(k);
    return n;
  }();
  return names;
}

}  // namespace engine

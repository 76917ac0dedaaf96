#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The value of channel `ch` at clip time `t` (seconds), linearly interpolated between frames.
// Past the end a looping clip wraps to its start; any other clip reads silence.
float SampleAt(const AudioClip& c, double t, int ch, bool loop) {
  const int n = c.samples();
  const int cc = c.channels();
  if (n <= 0 || cc <= 0) return 0.0f;
  double f = t * c.frequency();
  if (f < 0) return 0.0f;
  auto i0 = static_cast<long long>(f);
  float frac = static_cast<float>(f - static_cast<double>(i0));
  long long i1 = i0 + 1;
  if (loop) {
    i0 %= n;
    i1 %= n;
  } else if (i0 >= n) {
    return 0.0f;
  }
  const auto& d = c.data();
  int src = ch % cc;
  float a = d[static_cast<std::size_t>(i0 * cc + src)];
  float b = i1 < n ? d[static_cast<std::size_t>(i1 * cc + src)] : 0.0f;
  return a + (b - a) * frac;
}

// Adds `frames` output frames of `clip` from clip time `start`, advancing `step` seconds of
// clip time per output frame, scaled by `gain`.
void AddVoice(std::vector<float>& out, int frames, int channels, const AudioClip& clip, double start,
              double step, bool loop, float gain) {
  if (gain == 0.0f) return;
  const double len = clip.length();
  for (int k = 0; k < frames; ++k) {
    double t = start + step * k;
    if (!loop && (t >= len || t < 0)) break;
    if (loop && len > 0) {
      t = std::fmod(t, len);
      if (t < 0) t += len;
    }
    for (int ch = 0; ch < channels; ++ch) {
      float v;
      if (channels == 1 && clip.channels() > 1) {
        // Down-mix: the mean of the clip's channels.
        v = 0;
        for (int cc = 0; cc < clip.channels(); ++cc) v += SampleAt(clip, t, cc, loop);
        v /= static_cast<float>(clip.channels());
      } else {
        v = SampleAt(clip, t, ch, loop);
      }
      out[static_cast<std::size_t>(k * channels + ch)] += v * gain;
    }
  }
}

}  // namespace

AudioMixer::AudioMixer() {
  // Measured on the engine's double-precision unscaled clock, so that 25 frames of 0.02 s
  // come to 0.5 s of sound rather than the float frame time's 0.49999999.
  lastTime_ = Time::UnscaledTime();
  hook_ = Engine::Current().AddHook(FramePhase::Draw, [this] {
    double now = Time::UnscaledTime();
    double dt = now - lastTime_;
    lastTime_ = now;
    Tick(dt);
  });
}

AudioMixer::~AudioMixer() {
  if (Engine::HasCurrent()) Engine::Current().RemoveHook(hook_);
}

AudioMixer& AudioMixer::Get() { return Engine::Current().Service<AudioMixer>(); }

void AudioMixer::Open(int sampleRate, int channels, float maxQueuedSeconds) {
  std::lock_guard lock(queueMu_);
  sampleRate_ = std::max(1, sampleRate);
  channels_ = std::clamp(channels, 1, 8);
  maxQueued_ = static_cast<std::size_t>(std::max(0.0f, maxQueuedSeconds) * sampleRate_) * channels_;
  frameRemainder_ = 0;
  queue_.clear();
  open_ = true;
}

void AudioMixer::Close() {
  std::lock_guard lock(queueMu_);
  open_ = false;
  queue_.clear();
}

bool AudioMixer::isOpen() const {
  std::lock_guard lock(queueMu_);
  return open_;
}

std::size_t AudioMixer::Pull(std::span<float> out) {
  std::lock_guard lock(queueMu_);
  std::size_t n = std::min(out.size(), queue_.size());
  std::copy_n(queue_.begin(), n, out.begin());
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0.0f);
  return n;
}

std::size_t AudioMixer::queued() const {
  std::lock_guard lock(queueMu_);
  return queue_.size();
}

void AudioMixer::Register(AudioSource* s) { sources_.push_back(s); }

void AudioMixer::Unregister(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioMixer::Tick(double dt) {
  if (dt <= 0) return;
  if (open_) {
    double exact = dt * sampleRate_ + frameRemainder_;
    auto frames = static_cast<int>(exact);
    frameRemainder_ = exact - frames;
    if (frames > 0) Mix(frames);
  }
  if (listenerPaused) return;
  auto snapshot = sources_;  // a source may be destroyed by what stopping it triggers
  for (AudioSource* s : snapshot)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end() && s->IsAlive()) s->Advance(dt);
}

void AudioMixer::Mix(int frames) {
  scratch_.assign(static_cast<std::size_t>(frames) * channels_, 0.0f);
  if (!listenerPaused) {
    for (AudioSource* s : sources_) {
      if (!s->IsAlive() || !s->isActiveAndEnabled() || s->paused_) continue;
      float gain = s->mute ? 0.0f : s->volume * listenerVolume;
      double step = static_cast<double>(s->pitch) / sampleRate_;
      if (s->playing_ && s->clip && s->clip == s->positionClip_)
        AddVoice(scratch_, frames, channels_, *s->clip, s->position_, step, s->loop, gain);
      for (auto& v : s->oneShots_)
        if (v.clip) AddVoice(scratch_, frames, channels_, *v.clip, v.position, step, false, gain * v.volumeScale);
    }
  }
  std::lock_guard lock(queueMu_);
  if (!open_) return;
  queue_.insert(queue_.end(), scratch_.begin(), scratch_.end());
  if (queue_.size() > maxQueued_) {
    std::size_t drop = queue_.size() - maxQueued_;
    drop -= drop % static_cast<std::size_t>(channels_);  // keep whole frames
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
}

// --- AudioListener ---

float AudioListener::volume() { return AudioMixer::Get().listenerVolume; }
void AudioListener::SetVolume(float v) { AudioMixer::Get().listenerVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return AudioMixer::Get().listenerPaused; }
void AudioListener::SetPause(bool paused) { AudioMixer::Get().listenerPaused = paused; }

}  // namespace engine

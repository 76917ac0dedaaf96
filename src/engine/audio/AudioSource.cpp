/*
 * Keeps the playback state of one source: a main clip with its position in seconds, and one-shot
 * voices running beside it. The control calls only change flags and positions; Advance later moves
 * the positions on and ends what has run out. The public clip can be swapped at any moment while
 * position_ still refers to positionClip_, so methods that read the position first call SyncClip
 * or compare the two.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// A position within a microsecond of the end counts as the end (far below one sample), so a
// clip of 0.5 s ends after exactly 0.5 s of frames despite rounding in the sums.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

AudioSource::AudioSource() { AudioMixer::Get().Register(this); }

AudioSource::~AudioSource() {
  if (Engine::HasCurrent())
    if (auto* m = Engine::Current().FindService<AudioMixer>()) m->Unregister(this);
}

void AudioSource::SyncClip() {
  if (clip != positionClip_) {
    positionClip_ = clip;
    position_ = 0;
    mixSession_ = 0;
  }
}

void AudioSource::Play() {
  if (!clip) return;
  // Read before the flags change. SetTime(2) on a stopped source and then Play starts at 2 s; a
  // second Play finds playing_ set and goes back to 0.
  bool restart = playing_ || paused_;
  SyncClip();
  if (restart) position_ = 0;
  mixSession_ = 0;
  playing_ = true;
  paused_ = false;
  pausedMain_ = false;
}

void AudioSource::Pause() {
  if (playing_ || !oneShots_.empty()) paused_ = true;
  // The OR keeps the answer across a second Pause, when playing_ is already false.
  pausedMain_ = pausedMain_ || playing_;
  playing_ = false;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  playing_ = pausedMain_ && clip != nullptr;
  pausedMain_ = false;
  if (playing_) SyncClip();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  pausedMain_ = false;
  position_ = 0;
  mixSession_ = 0;
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Debug::LogWarning(Str("[AudioSource] PlayOneShot on '", gameObject() ? gameObject()->name : "", "' without a clip"));
    return;
  }
  oneShots_.push_back(Voice{std::move(oneShot), volumeScale, 0.0, 0, 0});
}

float AudioSource::time() const {
  return clip == positionClip_ ? static_cast<float>(position_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  SyncClip();
  float len = clip ? clip->length() : 0.0f;
  position_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(len));
  mixSession_ = 0;
}

int AudioSource::timeSamples() const {
  if (!clip || clip != positionClip_) return 0;
  // Rounding can leave a product such as 2204.9999999, which floor alone would report as 2204.
  return std::min(clip->samples(), static_cast<int>(std::floor(position_ * clip->frequency() + 1e-6)));
}

void AudioSource::SetTimeSamples(int samples) {
  if (!clip) return;
  SetTime(static_cast<float>(static_cast<double>(samples) / clip->frequency()));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(double seconds) {
  if (paused_) return;
  double delta = seconds * pitch;
  if (playing_) {
    SyncClip();
    double len = clip ? clip->length() : 0.0;
    // A clip without length ends here, which also keeps a zero divisor out of fmod below.
    if (!clip || len <= 0) {
      playing_ = false;
      position_ = 0;
    } else {
      position_ += delta;
      if (position_ >= len - kEndEpsilon || position_ < 0) {
        if (loop) {
          // With len 0.5, 0.6 wraps to 0.1, and -0.1 (negative pitch) becomes 0.4. A position of
          // 0.4999995 counts as the end: it comes out as -0.0000005, which the next line turns
          // into 0 and not into almost 0.5 again.
          position_ = std::fmod(position_ + kEndEpsilon, len) - kEndEpsilon;
          if (position_ < 0) position_ = position_ < -kEndEpsilon ? position_ + len : 0.0;
        } else {
          playing_ = false;
          position_ = 0;
        }
      }
    }
  }
  for (auto& v : oneShots_) v.position += delta;
  std::erase_if(oneShots_,
                [](const Voice& v) { return v.position >= v.clip->length() - kEndEpsilon || v.position < 0; });
}

}  // namespace engine

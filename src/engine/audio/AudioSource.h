// AudioSource: plays a clip on an object. Its position advances with the frame loop by the
// frame's unscaled time times `pitch` (sound runs on while the game is paused, as menu music
// must); a non-looping clip stops at its end and its position returns to 0. What is heard is
// summed by the AudioMixer for a front end that outputs sound.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/AudioClip.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // --- Settings (scene data) ---
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;       // 0..1, applied when mixing
  float pitch = 1.0f;        // playback rate; 2 plays twice as fast (and ends in half the time)
  bool loop = false;
  bool mute = false;         // keeps playing, silently
  bool playOnAwake = true;   // plays when the source is enabled (scene start, activation)

  // --- Playback ---
  // Plays `clip`: from the start when it is already playing or paused (a restart), else from
  // the position set by SetTime (0 unless set). Without a clip nothing happens.
  void Play();
  // Holds the position; isPlaying() is false until UnPause or Play.
  void Pause();
  // Continues a paused source where it stood; does nothing otherwise.
  void UnPause();
  // Stops the clip and every one-shot; the position returns to 0.
  void Stop();
  // Plays `oneShot` once over whatever this source plays, without touching `clip`, at
  // volume × volumeScale. Many may overlap; each ends at its clip's end.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  // True while `clip` plays (not while paused, and not for one-shots alone).
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // One-shots still sounding.
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // Position in `clip`, in seconds and in sample frames. Setting clamps to the clip.
  float time() const;
  void SetTime(float seconds);
  int timeSamples() const;
  void SetTimeSamples(int samples);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    float volumeScale;
    double position;  // seconds
    // The mixer's position (see AudioMixer.h); session 0 restarts it from `position`.
    std::int64_t mixPos = 0;
    std::uint64_t mixSession = 0;
  };
  // Moves every voice on by `seconds` of clip time; ends what reaches its end.
  void Advance(double seconds);
  void SyncClip();

  bool playing_ = false;
  bool paused_ = false;
  bool pausedMain_ = false;  // the clip (not only one-shots) was playing when paused
  double position_ = 0;                    // seconds into positionClip_
  std::shared_ptr<AudioClip> positionClip_;  // the clip `position_` refers to
  // The mixer's position in the clip (see AudioMixer.h); session 0 restarts it from position_.
  std::int64_t mixPos_ = 0;
  std::uint64_t mixSession_ = 0;
  std::vector<Voice> oneShots_;
};

}  // namespace engine

// AudioMixer: the engine's sound system for the running engine. Each frame (after LateUpdate)
// it advances every playing source by the frame's unscaled time; when a front end has opened
// it, it first sums what every source plays during that time into an output queue, which the
// front end drains from its audio thread with Pull. Headless runs never open it, and then no
// mixing is done.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
 public:
  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The running engine's mixer.
  static AudioMixer& Get();

  // Starts mixing at `sampleRate` frames per second into `channels` interleaved channels.
  // `maxQueuedSeconds` caps what waits in the queue: older samples are dropped first, so a
  // front end that stops pulling does not pile up latency.
  void Open(int sampleRate, int channels, float maxQueuedSeconds = 0.25f);
  void Close();
  bool isOpen() const;
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

  // Copies up to out.size() interleaved samples from the queue; the rest is filled with
  // silence. Returns the number of samples that came from the queue. Safe from any thread.
  std::size_t Pull(std::span<float> out);
  // Interleaved samples waiting in the queue.
  std::size_t queued() const;

  // One frame of the sound system: mix (when open), then advance the sources by `dt` seconds.
  // The engine calls this from its frame loop; tests may call it directly.
  void Tick(double dt);

  // Listener state (see AudioListener).
  float listenerVolume = 1.0f;
  bool listenerPaused = false;

 private:
  friend class AudioSource;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Mix(int frames);

  std::vector<AudioSource*> sources_;
  long long hook_ = 0;
  double lastTime_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  double frameRemainder_ = 0;  // fractional output frames carried to the next tick
  std::vector<float> scratch_;
  mutable std::mutex queueMu_;
  std::deque<float> queue_;
  std::size_t maxQueued_ = 0;
  bool open_ = false;
};

}  // namespace engine

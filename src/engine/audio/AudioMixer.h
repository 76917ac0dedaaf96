// AudioMixer: the engine's sound system for the running engine. Each frame (after LateUpdate)
// it advances every playing source by the frame's unscaled time; when a front end has opened
// it, it first hands the audio thread what every source plays during that time: a block of
// output frames with each voice's clip, start position, step and gain. The front end's audio
// thread mixes those blocks as it drains them with Pull. Headless runs never open it, and then
// nothing is handed over or mixed.
//
// The hand-over is a single-producer, single-consumer ring of blocks: the main thread (Tick)
// is the only producer and one thread at a time (the device callback, or a test) calls Pull.
// Neither side waits for the other: block slots are reused, and the sample buffers they hold
// released, on the main thread only, so the audio thread never allocates or frees. The ring
// grows (on the main thread, while no Pull runs) rather than drop sound the queue cap keeps, so
// what waits unheard is always the newest `maxQueuedSeconds`, however short the frames.
//
// Each playing voice keeps its own position for the mixer, in clip frames with a fractional
// step, and every block starts where the previous one ended: at rate 1 every sample of a clip
// is heard exactly once, whatever the frame times. The source's public position (time, seconds
// of unscaled time) runs beside it; a Play, Stop, SetTime or new clip starts the mixer's
// position afresh from it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class AudioSource;
class AudioClip;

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
  // front end that stops pulling does not pile up latency. Main thread, while no Pull runs.
  void Open(int sampleRate, int channels, float maxQueuedSeconds = 0.25f);
  void Close();
  bool isOpen() const { return open_.load(std::memory_order_acquire); }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

  // Mixes up to out.size() interleaved samples from the queue; the rest is filled with
  // silence. Returns the number of samples that came from the queue. From one thread at a
  // time (the audio thread), alongside Tick on the main thread.
  std::size_t Pull(std::span<float> out);
  // Interleaved samples waiting in the queue.
  std::size_t queued() const;

  // One frame of the sound system: hand over a block (when open), then advance the sources by
  // `dt` seconds. The engine calls this from its frame loop; tests may call it directly.
  void Tick(double dt);

  // Blocks the hand-over ring holds now (it starts at 128 and grows as the cap needs).
  std::size_t ringBlocks() const { return ring_.size(); }

  // Listener state (see AudioListener).
  float listenerVolume = 1.0f;
  bool listenerPaused = false;

 private:
  friend class AudioSource;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void HandOver(int frames);
  // Where a voice starts in this block (clip frames, 32 fractional bits); moves its mixer
  // position on by the block.
  std::int64_t NextStart(std::int64_t& cursor, std::uint64_t& session, double positionSeconds, int clipFrequency,
                         int clipFrames, std::int64_t step, bool loop, std::uint64_t frames) const;
  // With the ring full: frees what the cap has dropped, else grows it. Main thread, under busy_.
  void MakeRoom();
  void Reclaim();
  // Audio-thread side: mixes `frames` frames of the queue into `out` (frames * channels_).
  std::uint64_t MixFrames(float* out, std::uint64_t frames);
  void SkipDropped();

  // One voice of a block, in clip frames with 32 fractional bits.
  struct Voice {
    std::shared_ptr<const std::vector<float>> keep;  // keeps `data` alive
    const float* data = nullptr;
    int clipChannels = 1;
    int clipFrames = 0;
    std::int64_t start = 0;
    std::int64_t step = 0;
    bool loop = false;
    float gain = 0;
  };
  struct Block {
    std::uint64_t frames = 0;
    std::vector<Voice> voices;
  };
  static constexpr std::size_t kRingStart = 128;
  // Past this many blocks the oldest is dropped instead: only frames far shorter than a
  // millisecond with a long cap come near it.
  static constexpr std::size_t kRingMax = std::size_t{1} << 16;

  std::vector<AudioSource*> sources_;
  long long hook_ = 0;
  double lastTime_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  double frameRemainder_ = 0;  // fractional output frames carried to the next tick
  std::size_t maxQueuedFrames_ = 0;
  std::atomic<bool> open_{false};
  std::uint64_t session_ = 0;  // counts Opens: a voice's mixer position from an earlier one is stale

  // A power of two in size. Replaced only on the main thread while it holds busy_, so a Pull
  // (which holds busy_ throughout) always sees one ring.
  std::vector<Block> ring_;
  std::atomic<std::uint64_t> writeBlock_{0};    // producer: blocks handed over
  std::atomic<std::uint64_t> readBlock_{0};     // consumer: blocks finished
  std::uint64_t reclaimBlock_ = 0;              // producer: slots cleared up to here
  std::atomic<std::uint64_t> producedFrames_{0};
  std::atomic<std::uint64_t> consumedFrames_{0};
  std::atomic<std::uint64_t> dropUntil_{0};     // frames before this are dropped unheard
  // Consumer only:
  std::uint64_t headOffset_ = 0;                // frames of the oldest block already mixed
  std::array<float, 8> carry_{};                // a frame split across two Pulls
  std::size_t carryPos_ = 0, carryEnd_ = 0;
  std::atomic<std::size_t> carryLeft_{0};       // carryEnd_ - carryPos_, for queued()
  // Held by whoever moves the consumer's position: Pull, or Open/Close and a full ring on the
  // main thread, each for a few instructions.
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};

}  // namespace engine

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/io/AudioClip.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr int kFracBits = 32;
constexpr double kFracScale = 4294967296.0;  // 2^32
constexpr float kFracToFloat = 1.0f / 4294967296.0f;

// One output frame of a voice at clip frame `i0` plus `frac`, interpolated towards `i1` (or
// towards silence when there is no next frame).
template <int OutChannels>
inline void AddFrame(float* out, int channels, const float* d, int cc, int i0, int i1, bool haveNext, float frac,
                     float gain) {
  const float* a = d + static_cast<std::size_t>(i0) * cc;
  const float* b = d + static_cast<std::size_t>(i1) * cc;
  if (cc == 1) {
    const float va = a[0];
    const float vb = haveNext ? b[0] : 0.0f;
    const float v = (va + (vb - va) * frac) * gain;
    for (int ch = 0; ch < channels; ++ch) out[ch] += v;
  } else if (channels == 1) {
    // Down-mix: the mean of the clip's channels.
    float v = 0;
    for (int c = 0; c < cc; ++c) {
      const float vb = haveNext ? b[c] : 0.0f;
      v += a[c] + (vb - a[c]) * frac;
    }
    out[0] += v / static_cast<float>(cc) * gain;
  } else {
    for (int ch = 0; ch < channels; ++ch) {
      const int src = ch < cc ? ch : ch % cc;
      const float vb = haveNext ? b[src] : 0.0f;
      out[ch] += (a[src] + (vb - a[src]) * frac) * gain;
    }
  }
}

// A run of frames that all lie before the clip's last frame, so no frame wraps, ends or lacks
// its next frame: the loop that nearly all mixing time is spent in.
template <int OutChannels>
void AddRun(float* out, std::uint64_t frames, int channels, const float* d, int cc, std::int64_t pos,
            std::int64_t step, float gain) {
  if (cc == 1) {
    for (std::uint64_t k = 0; k < frames; ++k, pos += step, out += channels) {
      const auto i0 = static_cast<std::size_t>(pos >> kFracBits);
      const float frac = static_cast<float>(pos & 0xFFFFFFFFLL) * kFracToFloat;
      const float va = d[i0];
      const float v = (va + (d[i0 + 1] - va) * frac) * gain;
      for (int ch = 0; ch < channels; ++ch) out[ch] += v;
    }
    return;
  }
  for (std::uint64_t k = 0; k < frames; ++k, pos += step, out += channels) {
    const auto i0 = static_cast<int>(pos >> kFracBits);
    const float frac = static_cast<float>(pos & 0xFFFFFFFFLL) * kFracToFloat;
    AddFrame<OutChannels>(out, channels, d, cc, i0, i0 + 1, true, frac, gain);
  }
}

// Adds `frames` output frames of one voice from clip position `pos` (clip frames, 32
// fractional bits), advancing `step` per output frame, linearly interpolated between frames.
// Past the end a looping clip wraps to its start (and interpolates across the seam); any other
// clip stops. A mono clip is read once per frame, whatever the output's channel count.
template <int OutChannels>
void AddVoice(float* out, std::uint64_t frames, int outChannelsRuntime, const float* d, int cc, int n,
              std::int64_t pos, std::int64_t step, bool loop, float gain) {
  const int channels = OutChannels > 0 ? OutChannels : outChannelsRuntime;
  const std::int64_t len = static_cast<std::int64_t>(n) << kFracBits;
  // Positions below this have their next frame inside the clip.
  const std::int64_t safeEnd = static_cast<std::int64_t>(n - 1) << kFracBits;
  auto wrap = [&] {
    // Only at a wrap: a modulo now and then, not per sample.
    if (pos >= len && pos - len < len) pos -= len;
    else {
      pos %= len;
      if (pos < 0) pos += len;
    }
  };
  std::uint64_t k = 0;
  while (k < frames) {
    if (pos < 0 || pos >= len) {
      if (!loop) return;
      wrap();
    }
    if (step > 0 && pos < safeEnd) {
      const std::uint64_t run =
          std::min(frames - k, static_cast<std::uint64_t>((safeEnd - 1 - pos) / step) + 1);
      AddRun<OutChannels>(out + k * static_cast<std::uint64_t>(channels), run, channels, d, cc, pos, step, gain);
      k += run;
      pos += static_cast<std::int64_t>(run) * step;
      continue;
    }
    const auto i0 = static_cast<int>(pos >> kFracBits);
    const float frac = static_cast<float>(pos & 0xFFFFFFFFLL) * kFracToFloat;
    int i1 = i0 + 1;
    bool haveNext = true;
    if (i1 >= n) {
      if (loop) i1 = 0;
      else haveNext = false;
    }
    AddFrame<OutChannels>(out + k * static_cast<std::uint64_t>(channels), channels, d, cc, i0, i1, haveNext, frac,
                          gain);
    ++k;
    pos += step;
  }
}

std::int64_t ToFixed(double clipFrames) { return static_cast<std::int64_t>(std::llround(clipFrames * kFracScale)); }

struct BusyGuard {
  std::atomic_flag& flag;
  explicit BusyGuard(std::atomic_flag& f) : flag(f) {
    while (flag.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~BusyGuard() { flag.clear(std::memory_order_release); }
};

}  // namespace

AudioMixer::AudioMixer() : ring_(kRingStart) {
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
  BusyGuard guard(busy_);
  sampleRate_ = std::max(1, sampleRate);
  channels_ = std::clamp(channels, 1, 8);
  maxQueuedFrames_ = static_cast<std::size_t>(std::max(0.0f, maxQueuedSeconds) * sampleRate_);
  frameRemainder_ = 0;
  ++session_;
  for (auto& b : ring_) {
    b.voices.clear();
    b.frames = 0;
  }
  writeBlock_.store(0);
  readBlock_.store(0);
  reclaimBlock_ = 0;
  producedFrames_.store(0);
  consumedFrames_.store(0);
  dropUntil_.store(0);
  headOffset_ = 0;
  carryPos_ = carryEnd_ = 0;
  carryLeft_.store(0);
  open_.store(true, std::memory_order_release);
}

void AudioMixer::Close() {
  BusyGuard guard(busy_);
  open_.store(false, std::memory_order_release);
  // Everything queued goes; the next Open starts afresh.
  readBlock_.store(writeBlock_.load());
  consumedFrames_.store(producedFrames_.load());
  headOffset_ = 0;
  carryPos_ = carryEnd_ = 0;
  carryLeft_.store(0);
  Reclaim();
}

std::size_t AudioMixer::queued() const {
  const std::uint64_t produced = producedFrames_.load(std::memory_order_acquire);
  const std::uint64_t from = std::max(consumedFrames_.load(std::memory_order_acquire),
                                      dropUntil_.load(std::memory_order_acquire));
  const std::uint64_t frames = produced > from ? produced - from : 0;
  return static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_) +
         carryLeft_.load(std::memory_order_acquire);
}

void AudioMixer::SkipDropped() {
  const std::uint64_t until = dropUntil_.load(std::memory_order_acquire);
  std::uint64_t consumed = consumedFrames_.load(std::memory_order_relaxed);
  std::uint64_t read = readBlock_.load(std::memory_order_relaxed);
  const std::uint64_t written = writeBlock_.load(std::memory_order_acquire);
  while (consumed < until && read < written) {
    const Block& b = ring_[read & (ring_.size() - 1)];
    const std::uint64_t n = std::min(b.frames - headOffset_, until - consumed);
    consumed += n;
    headOffset_ += n;
    if (headOffset_ >= b.frames) {
      ++read;
      headOffset_ = 0;
    }
  }
  readBlock_.store(read, std::memory_order_release);
  consumedFrames_.store(consumed, std::memory_order_release);
}

std::uint64_t AudioMixer::MixFrames(float* out, std::uint64_t frames) {
  std::uint64_t done = 0;
  std::uint64_t read = readBlock_.load(std::memory_order_relaxed);
  const std::uint64_t written = writeBlock_.load(std::memory_order_acquire);
  const int ch = channels_;
  while (done < frames && read < written) {
    const Block& b = ring_[read & (ring_.size() - 1)];
    const std::uint64_t n = std::min(b.frames - headOffset_, frames - done);
    float* dst = out + done * static_cast<std::uint64_t>(ch);
    const auto offset = static_cast<std::int64_t>(headOffset_);
    for (const Voice& v : b.voices) {
      const std::int64_t pos = v.start + v.step * offset;
      if (ch == 2) AddVoice<2>(dst, n, ch, v.data, v.clipChannels, v.clipFrames, pos, v.step, v.loop, v.gain);
      else if (ch == 1) AddVoice<1>(dst, n, ch, v.data, v.clipChannels, v.clipFrames, pos, v.step, v.loop, v.gain);
      else AddVoice<0>(dst, n, ch, v.data, v.clipChannels, v.clipFrames, pos, v.step, v.loop, v.gain);
    }
    done += n;
    headOffset_ += n;
    if (headOffset_ >= b.frames) {
      ++read;
      headOffset_ = 0;
      readBlock_.store(read, std::memory_order_release);
    }
  }
  consumedFrames_.fetch_add(done, std::memory_order_acq_rel);
  return done;
}

std::size_t AudioMixer::Pull(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  BusyGuard guard(busy_);
  if (!open_.load(std::memory_order_acquire)) return 0;
  const auto ch = static_cast<std::size_t>(channels_);
  std::size_t got = 0;
  // First what is left of a frame split by the previous Pull.
  while (got < out.size() && carryPos_ < carryEnd_) out[got++] = carry_[carryPos_++];
  if (got < out.size()) {
    SkipDropped();
    const std::size_t whole = (out.size() - got) / ch;
    got += static_cast<std::size_t>(MixFrames(out.data() + got, whole)) * ch;
    if (const std::size_t rest = out.size() - got; rest > 0 && rest < ch) {
      // Room for part of one more frame: mix it aside and hand out what fits.
      carry_.fill(0.0f);
      if (MixFrames(carry_.data(), 1) == 1) {
        carryPos_ = 0;
        carryEnd_ = ch;
        while (got < out.size()) out[got++] = carry_[carryPos_++];
      }
    }
  }
  carryLeft_.store(carryEnd_ - carryPos_, std::memory_order_release);
  return got;
}

void AudioMixer::Register(AudioSource* s) { sources_.push_back(s); }

void AudioMixer::Unregister(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioMixer::Tick(double dt) {
  if (dt <= 0) return;
  if (open_.load(std::memory_order_relaxed)) {
    double exact = dt * sampleRate_ + frameRemainder_;
    auto frames = static_cast<int>(exact);
    frameRemainder_ = exact - frames;
    // Even a frame shorter than one output sample: a voice that starts in it starts its mixer
    // position there, not a fraction of a sample later.
    HandOver(frames);
  }
  if (listenerPaused) return;
  // Advance runs no game code (it only ends voices), so no source is made or freed while this
  // walks the list; a source with nothing sounding has nothing to advance.
  for (AudioSource* s : sources_)
    if ((s->playing_ || !s->oneShots_.empty()) && s->IsAlive()) s->Advance(dt);
}

void AudioMixer::Reclaim() {
  // Slots the audio thread has finished: their sample buffers are released here, on the main
  // thread, and the slots' storage is kept for reuse.
  const std::uint64_t read = readBlock_.load(std::memory_order_acquire);
  const std::uint64_t mask = ring_.size() - 1;
  for (; reclaimBlock_ < read; ++reclaimBlock_) ring_[reclaimBlock_ & mask].voices.clear();
}

void AudioMixer::MakeRoom() {
  // No Pull runs: what the cap has dropped can go now, as the audio thread would skip it.
  SkipDropped();
  Reclaim();
  const std::uint64_t read = readBlock_.load(std::memory_order_relaxed);
  const std::uint64_t written = writeBlock_.load(std::memory_order_relaxed);
  if (written - read < ring_.size()) return;
  if (ring_.size() < kRingMax) {
    // Everything queued is within the cap: more, shorter blocks than the ring holds.
    std::vector<Block> grown(ring_.size() * 2);
    const std::uint64_t oldMask = ring_.size() - 1, newMask = grown.size() - 1;
    for (std::uint64_t i = read; i < written; ++i) grown[i & newMask] = std::move(ring_[i & oldMask]);
    ring_.swap(grown);
    return;
  }
  const Block& oldest = ring_[read & (ring_.size() - 1)];
  consumedFrames_.fetch_add(oldest.frames - headOffset_, std::memory_order_acq_rel);
  headOffset_ = 0;
  readBlock_.store(read + 1, std::memory_order_release);
  Reclaim();
}

std::int64_t AudioMixer::NextStart(std::int64_t& cursor, std::uint64_t& session, double positionSeconds,
                                   int clipFrequency, int clipFrames, std::int64_t step, bool loop,
                                   std::uint64_t frames) const {
  // Taken from the source's own position only when the voice (re)starts: from then on each
  // block begins exactly where the last one ended.
  if (session != session_) {
    cursor = ToFixed(positionSeconds * clipFrequency);
    session = session_;
  }
  const std::int64_t start = cursor;
  cursor += step * static_cast<std::int64_t>(frames);
  if (loop) {
    const std::int64_t len = static_cast<std::int64_t>(clipFrames) << kFracBits;
    if (cursor >= len || cursor < 0) {
      cursor %= len;
      if (cursor < 0) cursor += len;
    }
  }
  return start;
}

void AudioMixer::HandOver(int frames) {
  Reclaim();
  // With the ring full and a Pull running, it is draining, and this block is the one that goes
  // unheard; the voices still move on past it.
  bool publish = frames > 0;
  if (publish &&
      writeBlock_.load(std::memory_order_relaxed) - readBlock_.load(std::memory_order_acquire) >= ring_.size()) {
    if (busy_.test_and_set(std::memory_order_acquire)) {
      publish = false;
    } else {
      MakeRoom();
      busy_.clear(std::memory_order_release);
    }
  }
  const auto n = static_cast<std::uint64_t>(frames);
  const std::uint64_t w = writeBlock_.load(std::memory_order_relaxed);
  Block* block = nullptr;
  if (publish) {
    block = &ring_[w & (ring_.size() - 1)];
    block->voices.clear();
    block->frames = n;
  }
  if (!listenerPaused) {
    auto add = [&](const AudioClip& clip, std::int64_t& cursor, std::uint64_t& session, double positionSeconds,
                   float pitch, bool loop, float gain) {
      if (clip.samples() <= 0) return;
      const std::int64_t step = ToFixed(static_cast<double>(pitch) * clip.frequency() / sampleRate_);
      // A muted voice moves on too, so unmuting it picks up where it would be.
      const std::int64_t start =
          NextStart(cursor, session, positionSeconds, clip.frequency(), clip.samples(), step, loop, n);
      if (block == nullptr || gain == 0.0f) return;
      Voice v;
      v.keep = clip.sharedData();
      v.data = v.keep->data();
      v.clipChannels = clip.channels();
      v.clipFrames = clip.samples();
      v.start = start;
      v.step = step;
      v.loop = loop;
      v.gain = gain;
      block->voices.push_back(std::move(v));
    };
    for (AudioSource* s : sources_) {
      if (!s->IsAlive() || !s->isActiveAndEnabled() || s->paused_) continue;
      float gain = s->mute ? 0.0f : s->volume * listenerVolume;
      if (s->playing_ && s->clip && s->clip == s->positionClip_)
        add(*s->clip, s->mixPos_, s->mixSession_, s->position_, s->pitch, s->loop, gain);
      for (auto& v : s->oneShots_)
        if (v.clip) add(*v.clip, v.mixPos, v.mixSession, v.position, s->pitch, false, gain * v.volumeScale);
    }
  }
  if (block == nullptr) return;
  writeBlock_.store(w + 1, std::memory_order_release);
  const std::uint64_t produced = producedFrames_.fetch_add(block->frames, std::memory_order_acq_rel) + block->frames;
  // Keep at most the newest maxQueued frames: the audio thread skips the rest unheard.
  const std::uint64_t from = std::max(consumedFrames_.load(std::memory_order_acquire),
                                      dropUntil_.load(std::memory_order_relaxed));
  if (produced > from && produced - from > maxQueuedFrames_)
    dropUntil_.store(produced - maxQueuedFrames_, std::memory_order_release);
}

// --- AudioListener ---

float AudioListener::volume() { return AudioMixer::Get().listenerVolume; }
void AudioListener::SetVolume(float v) { AudioMixer::Get().listenerVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return AudioMixer::Get().listenerPaused; }
void AudioListener::SetPause(bool paused) { AudioMixer::Get().listenerPaused = paused; }

}  // namespace engine

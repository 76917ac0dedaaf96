#include "app/desktop/AudioOutput.h"

#include <algorithm>
#include <span>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"

namespace desktop {

void AudioOutput::Fill(engine::AudioMixer& mixer, float* out, int samples, bool& priming, size_t primeSamples) {
  if (samples <= 0) return;
  std::span<float> s(out, static_cast<size_t>(samples));
  if (priming && mixer.queued() < primeSamples) {
    std::fill(s.begin(), s.end(), 0.0f);
    return;
  }
  priming = mixer.Pull(s) < s.size();
  // Several loud sources sum past full scale; clip rather than wrap.
  for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
}

void AudioOutput::Callback(void* user, Uint8* stream, int len) {
  auto* self = static_cast<AudioOutput*>(user);
  Fill(*self->mixer_, reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)), self->priming_,
       self->primeSamples_);
}

bool AudioOutput::Open(engine::AudioMixer& mixer) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Debug::LogWarning(engine::Str("[Desktop] no sound: ", SDL_GetError()));
    return false;
  }
  subsystem_ = true;
  mixer_ = &mixer;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // The mixer sums at whatever rate and channel count the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    engine::Debug::LogWarning(engine::Str("[Desktop] no sound: ", SDL_GetError()));
    Close();
    return false;
  }
  // Room for a few device buffers; more would only add latency.
  float buffer = static_cast<float>(have.samples) / static_cast<float>(have.freq);
  mixer.Open(have.freq, have.channels, std::max(0.25f, buffer * 4.0f));
  priming_ = true;
  primeSamples_ = static_cast<size_t>(have.samples) * have.channels * 2;
  SDL_PauseAudioDevice(device_, 0);
  engine::Debug::Log(engine::Str("[Desktop] sound at ", have.freq, " Hz, ", static_cast<int>(have.channels), " channels"));
  return true;
}

void AudioOutput::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback, so the mixer is safe to close
    device_ = 0;
  }
  if (mixer_) mixer_->Close();
  mixer_ = nullptr;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

}  // namespace desktop

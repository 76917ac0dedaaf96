// AudioOutput: the engine's mixer played through an SDL audio device. The device's callback
// (SDL's audio thread) pulls from the mixer, which mixes there what the main thread handed
// over, so a frame's mixing costs the game's frame nothing; whatever the game sets as volumes
// (sources, listener) is already in what is handed over. No device (none present, or a headless run)
// leaves the game silent and otherwise unchanged.
#pragma once

#include <SDL.h>

namespace engine {
class AudioMixer;
}

namespace desktop {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput() { Close(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device and the mixer at the device's rate; false (logged) on failure.
  bool Open(engine::AudioMixer& mixer);
  void Close();
  bool isOpen() const { return device_ != 0; }

  // What the callback does: fills `out` (interleaved samples) from the mixer, clamped to
  // -1..1. While `priming` it plays silence until `primeSamples` wait in the queue: frames
  // deliver sound in bursts, and a cushion of about two device buffers keeps the device from
  // running dry between them. Running dry starts priming again.
  static void Fill(engine::AudioMixer& mixer, float* out, int samples, bool& priming, size_t primeSamples);

 private:
  static void Callback(void* user, Uint8* stream, int len);
  SDL_AudioDeviceID device_ = 0;
  engine::AudioMixer* mixer_ = nullptr;
  bool priming_ = true;
  size_t primeSamples_ = 0;
  bool subsystem_ = false;
};

}  // namespace desktop

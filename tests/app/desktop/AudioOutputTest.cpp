// What the sound device's callback hands SDL: the mixer's samples, clipped, after a cushion.
#include <gtest/gtest.h>

#include <vector>

#include "DesktopFixture.h"
#include "app/desktop/AudioOutput.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

namespace {

TEST_F(DesktopTest, DeviceGetsSilenceUntilTheCushionThenClippedSamples) {
  AudioMixer& mixer = AudioMixer::Get();
  mixer.Open(1000, 1, 1.0f);
  // Two loud sources summing past full scale: +0.8 each.
  auto clip = AudioClip::Create("Loud", 1000, 1, 1000);
  std::vector<float> data(1000, 0.8f);
  clip->SetData(data);
  for (const char* name : {"A", "B"}) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->Play();
  }
  bool priming = true;
  const size_t cushion = 100;
  std::vector<float> out(50, -5.0f);
  Step();  // 20 ms: 20 samples waiting, under the cushion
  desktop::AudioOutput::Fill(mixer, out.data(), 50, priming, cushion);
  EXPECT_TRUE(priming);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[49], 0.0f);
  Step(10);  // 220 samples waiting
  desktop::AudioOutput::Fill(mixer, out.data(), 50, priming, cushion);
  EXPECT_FALSE(priming);
  EXPECT_EQ(out[10], 1.0f) << "1.6 clipped to full scale";
  // Running dry starts the cushion again.
  std::vector<float> big(400);
  desktop::AudioOutput::Fill(mixer, big.data(), 400, priming, cushion);
  EXPECT_TRUE(priming);
  EXPECT_EQ(big[399], 0.0f);
  mixer.Close();
}

}  // namespace

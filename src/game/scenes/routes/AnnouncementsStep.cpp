#include "game/scenes/routes/AnnouncementsStep.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/AudioClip.h"
#include "game/driving/audio/StationAnnouncements.h"
#include "game/scenes/routes/RouteBuilder.h"

using namespace engine;

namespace game::routes {

namespace {
constexpr float kAnnouncementLoudness = 0.6f;
}  // namespace

std::shared_ptr<AudioClip> DefaultStationAnnouncementClip() {
  constexpr int kRate = 22050;
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kSeconds = 6.0;
  // Three falling bell tones, then quiet until the loop comes round again.
  const double tones[] = {659.25, 523.25, 392.0};
  constexpr double kToneSpacing = 0.6, kToneDecay = 3.5;
  std::vector<float> samples(static_cast<size_t>(kSeconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      double since = t - k * kToneSpacing;
      if (since < 0) continue;
      double f = tones[k];
      v += std::exp(-since * kToneDecay) * (std::sin(kTwoPi * f * since) + 0.3 * std::sin(kTwoPi * 2 * f * since));
    }
    samples[i] = static_cast<float>(0.3 * v);
  }
  auto clip = AudioClip::Create("DefaultStationAnnouncement", static_cast<int>(samples.size()), 1, kRate);
  clip->SetData(samples);
  return clip;
}

void RegisterAnnouncementsStep() {
  AddRouteBuildStep("Announcements", [](RouteSceneObjects& o) {
    auto* announcements = GameObject::Create("StationAnnouncements")->AddComponent<StationAnnouncements>();
    announcements->defaultStationAnnouncement = DefaultStationAnnouncementClip();
    for (const StationObjects& station : o.stations)
      for (AudioSource* speaker : station.speakers) announcements->StationAnnouncementSpeaker.emplace_back(speaker);
    // Our mixer has no distance fall-off and every speaker plays the same clip in step, so what
    // is heard is their sum: share one loudness between them.
    auto count = static_cast<float>(announcements->StationAnnouncementSpeaker.size());
    for (const auto& speaker : announcements->StationAnnouncementSpeaker) speaker->volume = kAnnouncementLoudness / count;
  });
}

}  // namespace game::routes

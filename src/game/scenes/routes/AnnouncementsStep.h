// The route build step that gives every route scene its station announcements
// (game/driving/audio/StationAnnouncements.h): "StationAnnouncements" over every speaker of
// every station, in layout order (the first station's first speaker paces the sequence), with
// the scene's default clip, a synthesised three-tone chime and a pause, looped when the route
// has no pack applied.
#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

namespace game::routes {

void RegisterAnnouncementsStep();

// The default announcement: "DefaultStationAnnouncement", 6 s, mono.
std::shared_ptr<engine::AudioClip> DefaultStationAnnouncementClip();

}  // namespace game::routes

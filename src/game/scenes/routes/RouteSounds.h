// The route scenes' sound objects, added by a route build step: "TrackSoundManager" (the
// track-sound pack loader).
#pragma once

namespace game::routes {

void RegisterRouteSounds();

}  // namespace game::routes

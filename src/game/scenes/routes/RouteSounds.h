// The route scenes' sound objects, added by a route build step: "TrackSoundManager" (the
// track-sound pack loader), "HornsManager" with the two horn buttons "Canvas/Controls/HornA"
// and "Canvas/Controls/HornB" beside the throttle, and "HonkXPSystem" (the horn challenge).
#pragma once

namespace game::routes {

void RegisterRouteSounds();

}  // namespace game::routes

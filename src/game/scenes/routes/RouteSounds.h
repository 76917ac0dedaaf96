// The route scenes' sound objects, added by a route build step: "TrackSoundManager" (the
// track-sound pack loader), "HornsManager" with the two horn buttons "Canvas/Controls/HornA"
// and "Canvas/Controls/HornB" beside the throttle, and "HonkXPSystem" (the horn challenge).
// The step first fills the hand-off record's empty horn and track-sound records with the
// train's base packs, so every drive sounds its horns and rolling sounds, whether or not the
// menus prepared the train.
#pragma once

namespace game::routes {

void RegisterRouteSounds();

}  // namespace game::routes

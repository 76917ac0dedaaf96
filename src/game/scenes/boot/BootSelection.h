// The boot scene's selection catalogues.
#pragma once

namespace game {

// Builds "LocomotiveDB", "CoachDB", "EOGDB" and "BaseAudioDB" with the built-in catalogue
// contents, and the installer that writes the base sound packs into the bundle folder. Each
// catalogue keeps itself for the run; the copies a later visit to the boot scene makes destroy
// themselves.
void BuildSelectionCatalogues();

}  // namespace game

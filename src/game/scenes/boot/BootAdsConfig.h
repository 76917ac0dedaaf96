// The boot scene's remote ad configuration objects.
#pragma once

namespace game {

// Makes "AdsConfig" (switches at "/KVR/AdSwitches.php" on the maker's server) and
// "AdmobRemoteController" (ad-unit ids at its own default address); for the boot scene's builder.
void BuildRemoteAdConfig();

}  // namespace game

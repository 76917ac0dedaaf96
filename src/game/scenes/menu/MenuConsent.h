// The menu scene's consent and first-run objects: "UmpManager" (asks the consent SDK each time
// the menu starts and shows its form while consent is required) and "GdprCompliance" (the
// first-run starting coins, the menu camera's drift and the menu music), with "MenuCamera",
// the transform the drift moves.
#pragma once

namespace game {

void BuildMenuConsent();

}  // namespace game

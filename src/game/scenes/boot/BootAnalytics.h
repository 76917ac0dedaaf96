// The boot scene's analytics and push start-up object (kept across scene loads).
#pragma once

namespace game {

void BuildFirebaseInit();

}  // namespace game

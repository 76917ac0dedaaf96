#include "game/scenes/templates/Templates.h"

namespace game {

void RegisterBuiltInTemplates() {}

}  // namespace game

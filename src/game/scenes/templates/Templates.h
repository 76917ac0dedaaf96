// The built-in templates (popups, dialogs, banners, ...) registered as resources by name.
#pragma once

namespace game {

void RegisterBuiltInTemplates();

}  // namespace game

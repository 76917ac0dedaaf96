// BasePopup: every popup of the game (message banner, progress popup, ad overlay, store
// dialogs, ...) derives from it and is reached only through Popup<T>. Each popup class names
// its built-in template with `static constexpr const char* kTemplateName`, the class's simple
// name ("Message", "Ads", ...).
#pragma once

#include "engine/core/Component.h"

class BasePopup : public engine::Component {
 public:
  // Called by Popup<T>::Setup on every request, before the popup is handed out.
  virtual void SetUp() {}
  // Called by Popup<T>::Close.
  virtual void Close() {}
};

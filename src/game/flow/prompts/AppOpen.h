// AppOpen: a button handler that asks the platform to open an address (through the address
// opener: http and https only).
#pragma once

#include <string>

#include "engine/core/Component.h"

class AppOpen : public engine::Component {
 public:
  void OpenUrl(std::string url);
};

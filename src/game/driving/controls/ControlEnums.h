// The small enums of the driving controls. Values are in declaration order.
#pragma once

#include <cstdint>

// Which way the marker and tail lamps were last switched for; Forward means "switch them on
// next", None "switch them off next". Reverse switches nothing.
enum class LocomotiveDirectionState : std::int32_t { None = 0, Forward = 1, Reverse = 2 };

// Glow colours of the HUD alert, an index into HUDAlert::hudAlertColor.
enum class HUDAlertColor : std::int32_t { RED = 0, GREEN = 1, YELLOW = 2 };

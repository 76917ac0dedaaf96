// The store screen's three screens, and the routes an announcement pack can be applied to.
#pragma once

#include <string>
#include <string_view>

// Which screen of the store is shown; changes only when a screen switch has ended.
enum class GameStoreScreenState { Home = 0, Selection = 1, DownloadingScreen = 2 };

// A member's name is the scene name of its route and the routeName of announcement records.
enum class RouteList { Ayodhya = 0, Mumbai = 1 };

inline constexpr int kRouteListCount = 2;

// "Ayodhya", "Mumbai"; the number as text for a value outside the list.
std::string RouteListName(RouteList route);

/*
 * Maps a route to its text; a value of 7 gives "7".
 */
#include "game/flow/store/GameStoreScreenState.h"

std::string RouteListName(RouteList route) {
  switch (route) {
    case RouteList::Ayodhya: return "Ayodhya";
    case RouteList::Mumbai: return "Mumbai";
  }
  return std::to_string(static_cast<int>(route));
}

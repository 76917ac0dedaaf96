/*
 * Gives both ToString overloads their text by searching the enum's JSON member table.
 */
#include "game/services/store/StoreModel.h"

namespace kestovarstudio::GameStoreModel {

namespace {
template <class E>
std::string MemberName(E value) {
  // The null pointer only selects the table by its type.
  for (const auto& [name, member] : JsonEnumMembers(static_cast<const E*>(nullptr)))
    if (member == value) return name;
  return std::to_string(static_cast<std::int32_t>(value));
}
}  // namespace

std::string ToString(StoreType type) { return MemberName(type); }
std::string ToString(AdType type) { return MemberName(type); }

}  // namespace kestovarstudio::GameStoreModel

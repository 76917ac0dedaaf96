// JSON records: a record type declares its fields once and gets a writer and a reader.
//
//   struct HornSfxModel { std::optional<std::string> bundleName; int locomotiveType = 0; bool isApply = false; };
//   TRAINSIM_JSON_RECORD(HornSfxModel, bundleName, locomotiveType, isApply)
//
// Writing puts the members in declared order (ordered_json). Reading is lenient, as the game's
// files and servers expect: members the type lacks are ignored, members the text lacks keep
// their defaults, and a member is found under its exact name or else under the same name in
// any letter case. Enumerations are numbers and keep values the enum does not name; a number
// that does not fit its integer or enum member fails the read.
// std::optional<std::string> is a string that may be absent: written as null, read from null.
// A plain std::string reads null as empty. Files are written with ToJsonText (indent of two
// spaces, a space after each colon; "[]" for an empty list).
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

namespace json_records {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class J>
const J* FindMember(const J& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(std::string(key));
  if (it != j.end()) return &*it;
  for (auto m = j.begin(); m != j.end(); ++m) {
    const std::string& k = m.key();
    if (k.size() != key.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < k.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(key[i]));
    if (same) return &*m;
  }
  return nullptr;
}

template <class J, class T>
void WriteValue(J& out, const T& value) {
  if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) WriteValue(out, *value);
    else out = nullptr;
  } else {
    out = value;
  }
}

// A number for an integer member must fit it: the reader would otherwise wrap a large integer
// and leave an out-of-range float's conversion undefined, and a server's number is outside input.
template <class J, class T>
void ReadInteger(const J& in, T& value) {
  using Limits = std::numeric_limits<T>;
  bool fits = true;
  if (in.is_number_unsigned()) {
    fits = std::cmp_less_equal(in.template get<std::uint64_t>(), Limits::max());
  } else if (in.is_number_integer()) {
    const auto v = in.template get<std::int64_t>();
    fits = std::cmp_greater_equal(v, Limits::min()) && std::cmp_less_equal(v, Limits::max());
  } else if (in.is_number_float()) {
    const double d = in.template get<double>();
    fits = std::isfinite(d) && d > static_cast<double>(Limits::min()) - 1.0 &&
           d < static_cast<double>(Limits::max()) + 1.0;
  }
  if (!fits) {
    throw ::nlohmann::detail::out_of_range::create(406, "number " + in.dump() + " does not fit an integer member", &in);
  }
  in.get_to(value);
}

template <class J, class T>
void ReadValue(const J& in, T& value) {
  if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    ReadInteger(in, raw);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    ReadInteger(in, value);
  } else if constexpr (IsOptional<T>::value) {
    if (in.is_null()) {
      value.reset();
    } else {
      typename T::value_type inner{};
      ReadValue(in, inner);
      value = std::move(inner);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.is_null()) value.clear();
    else value = in.template get<std::string>();
  } else {
    in.get_to(value);
  }
}

template <class J, class T>
void WriteField(J& j, const char* name, const T& value) {
  J v;
  WriteValue(v, value);
  j[name] = std::move(v);
}

template <class J, class T>
void ReadField(const J& j, const char* name, T& value) {
  if (const J* m = FindMember(j, name)) ReadValue(*m, value);
}

}  // namespace json_records

// The text a record or list is stored as: indent of two spaces. Text that is not valid UTF-8
// is replaced rather than failing the whole write.
template <class J>
std::string ToJsonText(const J& j) {
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
std::string ToJsonText(const T& value)
  requires(!nlohmann::detail::is_basic_json<T>::value)
{
  OrderedJson j = value;
  return ToJsonText(j);
}

// The type's name as records declare it (for log texts).
template <class T>
std::string RecordTypeName() {
  return JsonRecordTypeName(static_cast<const T*>(nullptr));
}

}  // namespace engine

#define TRAINSIM_JSON_WRITE_FIELD(field) ::engine::json_records::WriteField(j, #field, r.field);
#define TRAINSIM_JSON_READ_FIELD(field) ::engine::json_records::ReadField(j, #field, r.field);

// Declares the writer, the reader and the type name of a record type. Use it in the record's
// namespace, after the type.
#define TRAINSIM_JSON_RECORD(Type, ...)                                                            \
  template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
  inline void to_json(BasicJsonType& j, const Type& r) {                                           \
    j = BasicJsonType::object();                                                                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TRAINSIM_JSON_WRITE_FIELD, __VA_ARGS__))              \
  }                                                                                                \
  template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
  inline void from_json(const BasicJsonType& j, Type& r) {                                         \
    if (!j.is_object())                                                                            \
      throw ::nlohmann::detail::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TRAINSIM_JSON_READ_FIELD, __VA_ARGS__))               \
  }                                                                                                \
  inline const char* JsonRecordTypeName(const Type*) { return #Type; }

// JSON records: a record type declares its fields once and gets a writer and a reader.
//
//   struct HornSfxModel { std::optional<std::string> bundleName; int locomotiveType = 0; bool isApply = false; };
//   TRAINSIM_JSON_RECORD(HornSfxModel, bundleName, locomotiveType, isApply)
//
//   enum class StoreType { StationAnnouncement = 0, LocomotiveTexture = 1 };
//   TRAINSIM_JSON_ENUM(StoreType, StationAnnouncement, LocomotiveTexture)
//
// Both macros go in the type's namespace, after the type.
//
// Writing puts the members in declared order (ordered_json). Reading is lenient, as the game's
// files and servers expect: members the type lacks are ignored, members the text lacks keep
// their defaults, and a member is found under its exact name or else under the same name in
// any letter case. Enumerations are written as numbers and read from a number (values the enum
// does not name are kept) or, for an enum declared with TRAINSIM_JSON_ENUM, from a member name.
// A number that does not fit its integer or enum member, or a fraction for one, fails the read.
// std::optional<std::string> is a string that may be absent: written as null, read from null.
// A plain std::string reads null as empty. Files are written with ToJsonText (indent of two
// spaces, a space after each colon; "[]" for an empty list).
//
// A field that does not read fails the whole record with a JsonRecordError naming the member
// ("items[2].price"). ReadRecordList reads a list record by record, so one bad record costs only
// itself.
//
// Members the type does not declare survive a read and a write when the record has a member
//   engine::JsonExtraMembers extraMembers;
// (not listed in the macro): they are written after the declared ones, in the order read.
#pragma once

#include <cctype>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// The members of a stored record that its type does not declare, kept for the next write.
struct JsonExtraMembers {
  OrderedJson members = OrderedJson::object();
  bool empty() const { return members.empty(); }
  friend bool operator==(const JsonExtraMembers&, const JsonExtraMembers&) = default;
};

// A record field that did not read. It is a reader's exception (a nlohmann::json::exception
// with the id of the failure underneath, 0 for our own checks) whose what() is the reader's
// message followed by the member, so a text that begins with the reader's message still does.
class JsonRecordError : public nlohmann::json::exception {
 public:
  JsonRecordError(int id, std::string member, std::string reason)
      : nlohmann::json::exception(
            id, (reason + (member.empty() ? std::string() : " (member \"" + member + "\")")).c_str()),
        member_(std::move(member)),
        reason_(std::move(reason)) {}
  // The path of the member from the record: "coins", "items[2].price"; empty for the record itself.
  const std::string& member() const { return member_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string member_;
  std::string reason_;
};

namespace json_records {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
// Lists read element by element (std::vector<bool> is left to the library).
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::bool_constant<!std::is_same_v<T, bool>> {};

inline bool SameNameAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

template <class J>
const J* FindMember(const J& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(std::string(key));
  if (it != j.end()) return &*it;
  for (auto m = j.begin(); m != j.end(); ++m)
    if (SameNameAnyCase(m.key(), key)) return &*m;
  return nullptr;
}

// A record type declared with TRAINSIM_JSON_RECORD.
template <class T>
concept Record = requires { JsonRecordFieldNames(static_cast<const T*>(nullptr)); };

// An enum declared with TRAINSIM_JSON_ENUM.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires { JsonEnumMembers(static_cast<const T*>(nullptr)); };

template <class T>
concept KeepsExtraMembers = requires(T& r) {
  { r.extraMembers } -> std::same_as<JsonExtraMembers&>;
};

template <Record T>
std::span<const char* const> FieldNames() {
  return JsonRecordFieldNames(static_cast<const T*>(nullptr));
}

// The members of `j` that none of `names` reads, in their order.
template <class J>
OrderedJson UnreadMembers(const J& j, std::span<const char* const> names) {
  OrderedJson extras = OrderedJson::object();
  if (!j.is_object()) return extras;
  std::vector<const J*> read;
  for (const char* name : names)
    if (const J* m = FindMember(j, name)) read.push_back(m);
  for (auto m = j.begin(); m != j.end(); ++m) {
    bool isRead = false;
    for (const J* r : read) isRead = isRead || r == &*m;
    if (!isRead) extras[m.key()] = OrderedJson(*m);
  }
  return extras;
}

// Adds the members of `extras` that `out` lacks, after the ones it has.
inline void AppendMissingMembers(OrderedJson& out, const OrderedJson& extras) {
  if (!out.is_object() || !extras.is_object()) return;
  for (auto m = extras.begin(); m != extras.end(); ++m)
    if (!out.contains(m.key())) out[m.key()] = *m;
}

inline std::string JoinMember(const std::string& outer, const std::string& inner) {
  if (inner.empty()) return outer;
  if (outer.empty()) return inner;
  return inner.front() == '[' ? outer + inner : outer + "." + inner;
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

// A number for an integer member must be a whole number that fits it: the reader would
// otherwise wrap a large integer, cut a fraction and leave an out-of-range float's conversion
// undefined, and a server's number is outside input.
template <class J, class T>
void ReadInteger(const J& in, T& value) {
  using Limits = std::numeric_limits<T>;
  // The JSON reader would take true and false as 1 and 0: a flag is not a count or a member.
  if (in.is_boolean())
    throw JsonRecordError(0, "", "[json.exception.type_error.302] type must be number, but is boolean");
  bool fits = true;
  if (in.is_number_unsigned()) {
    fits = std::cmp_less_equal(in.template get<std::uint64_t>(), Limits::max());
  } else if (in.is_number_integer()) {
    const auto v = in.template get<std::int64_t>();
    fits = std::cmp_greater_equal(v, Limits::min()) && std::cmp_less_equal(v, Limits::max());
  } else if (in.is_number_float()) {
    const double d = in.template get<double>();
    fits = std::isfinite(d) && d == std::trunc(d) && d > static_cast<double>(Limits::min()) - 1.0 &&
           d < static_cast<double>(Limits::max()) + 1.0;
  }
  if (!fits) throw JsonRecordError(0, "", "number " + in.dump() + " does not fit an integer member");
  in.get_to(value);
}

template <class T>
bool EnumFromName(std::string_view name, T& value) {
  const auto members = JsonEnumMembers(static_cast<const T*>(nullptr));
  for (const auto& [memberName, memberValue] : members)
    if (name == memberName) return value = memberValue, true;
  for (const auto& [memberName, memberValue] : members)
    if (SameNameAnyCase(name, memberName)) return value = memberValue, true;
  return false;
}

template <class J, class T>
void ReadValue(const J& in, T& value);

template <class J, class T>
void ReadEnum(const J& in, T& value) {
  if (in.is_string()) {
    const auto& name = in.template get_ref<const typename J::string_t&>();
    if constexpr (NamedEnum<T>) {
      if (EnumFromName(name, value)) return;
      throw JsonRecordError(0, "", "\"" + name + "\" names no member of the enumeration");
    } else {
      throw JsonRecordError(0, "", "\"" + name + "\" is not a number");
    }
  }
  std::underlying_type_t<T> raw{};
  ReadInteger(in, raw);
  value = static_cast<T>(raw);
}

template <class J, class T>
void ReadValue(const J& in, T& value) {
  if constexpr (std::is_enum_v<T>) {
    ReadEnum(in, value);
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
  } else if constexpr (IsVector<T>::value) {
    // Element by element, so that a failure names the element.
    if (!in.is_array()) throw JsonRecordError(0, "", std::string("type must be array, but is ") + in.type_name());
    T list;
    list.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      typename T::value_type item{};
      try {
        ReadValue(in[i], item);
      } catch (const JsonRecordError& e) {
        throw JsonRecordError(e.id, JoinMember("[" + std::to_string(i) + "]", e.member()), e.reason());
      } catch (const nlohmann::json::exception& e) {
        throw JsonRecordError(e.id, "[" + std::to_string(i) + "]", e.what());
      }
      list.push_back(std::move(item));
    }
    value = std::move(list);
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
  const J* m = FindMember(j, name);
  if (!m) return;
  try {
    ReadValue(*m, value);
  } catch (const JsonRecordError& e) {
    throw JsonRecordError(e.id, JoinMember(name, e.member()), e.reason());
  } catch (const nlohmann::json::exception& e) {
    throw JsonRecordError(e.id, name, e.what());
  }
}

template <class J>
void RequireObject(const J& j) {
  if (!j.is_object())
    throw ::nlohmann::detail::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
}

template <class J, class T>
void ReadExtraMembers(const J& j, T& r) {
  if constexpr (KeepsExtraMembers<T>) r.extraMembers.members = UnreadMembers(j, FieldNames<T>());
}

template <class J, class T>
void WriteExtraMembers(J& j, const T& r) {
  if constexpr (KeepsExtraMembers<T>) {
    for (auto m = r.extraMembers.members.begin(); m != r.extraMembers.members.end(); ++m)
      if (!j.contains(m.key())) j[m.key()] = J(*m);
  }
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

// One record of a JSON list that did not read.
struct SkippedRecord {
  std::size_t index = 0;  // position in the list, from 0
  std::string member;     // empty when the element as a whole is wrong (not an object)
  std::string reason;
};

// Reads `list` (a JSON array) record by record: the records that read, in order, and for each
// element that does not, a call of onSkipped. Throws the reader's exception when `list` is not
// an array.
template <class T, class J>
std::vector<T> ReadRecordList(const J& list, const std::function<void(const SkippedRecord&)>& onSkipped) {
  if (!list.is_array())
    throw ::nlohmann::detail::type_error::create(302, std::string("type must be array, but is ") + list.type_name(), &list);
  std::vector<T> records;
  records.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    try {
      records.push_back(list[i].template get<T>());
    } catch (const JsonRecordError& e) {
      if (onSkipped) onSkipped({i, e.member(), e.reason()});
    } catch (const nlohmann::json::exception& e) {
      if (onSkipped) onSkipped({i, std::string(), e.what()});
    }
  }
  return records;
}

// "record 2 in <where>: member "coins": <reason>", for the warning about a skipped record.
inline std::string DescribeSkippedRecord(const SkippedRecord& s, const std::string& where) {
  std::string text = "record " + std::to_string(s.index) + " in " + where + ": ";
  if (!s.member.empty()) text += "member \"" + s.member + "\": ";
  return text + s.reason;
}

}  // namespace engine

#define TRAINSIM_JSON_WRITE_FIELD(field) ::engine::json_records::WriteField(j, #field, r.field);
#define TRAINSIM_JSON_READ_FIELD(field) ::engine::json_records::ReadField(j, #field, r.field);
#define TRAINSIM_JSON_FIELD_NAME(field) #field,
#define TRAINSIM_JSON_ENUM_MEMBER(member) std::pair<const char*, EnumType>{#member, member},

// Declares the writer, the reader, the field names and the type name of a record type.
#define TRAINSIM_JSON_RECORD(Type, ...)                                                            \
  inline std::span<const char* const> JsonRecordFieldNames(const Type*) {                          \
    static constexpr const char* names[] = {                                                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TRAINSIM_JSON_FIELD_NAME, __VA_ARGS__))};         \
    return names;                                                                                  \
  }                                                                                                \
  template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
  inline void to_json(BasicJsonType& j, const Type& r) {                                           \
    j = BasicJsonType::object();                                                                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TRAINSIM_JSON_WRITE_FIELD, __VA_ARGS__))              \
    ::engine::json_records::WriteExtraMembers(j, r);                                               \
  }                                                                                                \
  template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
  inline void from_json(const BasicJsonType& j, Type& r) {                                         \
    ::engine::json_records::RequireObject(j);                                                                       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TRAINSIM_JSON_READ_FIELD, __VA_ARGS__))               \
    ::engine::json_records::ReadExtraMembers(j, r);                                                \
  }                                                                                                \
  inline const char* JsonRecordTypeName(const Type*) { return #Type; }

// Declares the member names of an enumeration, so that readers accept a member name where a
// number is expected (written values stay numbers).
#define TRAINSIM_JSON_ENUM(Type, ...)                                                              \
  inline std::span<const std::pair<const char*, Type>> JsonEnumMembers(const Type*) {              \
    using EnumType = Type;                                                                         \
    using enum Type;                                                                               \
    static constexpr std::pair<const char*, EnumType> members[] = {                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TRAINSIM_JSON_ENUM_MEMBER, __VA_ARGS__))};        \
    return members;                                                                                \
  }

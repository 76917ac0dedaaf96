/*
 * Turns marked-up text into tokens in one pass from left to right. TokenizeRichText stops at each
 * "<", ReadTag decides from the characters alone whether a tag starts there, and
 * RichStyleState::Apply then decides whether it fits the tags open so far. A candidate must pass
 * both, or its characters stay in the surrounding text. RichTextPlain is built on the same pass,
 * so it drops exactly the tags the tokenizer accepts.
 */
#include "engine/core/RichText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace engine {

namespace {

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<RichTag> TagNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, RichTag> kTags[] = {
      {"b", RichTag::Bold}, {"i", RichTag::Italic}, {"color", RichTag::Color}, {"size", RichTag::Size}};
  for (const auto& [n, tag] : kTags)
    if (EqualsNoCase(name, n)) return tag;
  return std::nullopt;
}

bool ParseSize(std::string_view value, float* out) {
  float v = 0;
  const char* end = value.data() + value.size();
  auto r = std::from_chars(value.data(), end, v);
  // The whole value must be used up, so "12px" fails on the pointer check, and an empty value
  // fails with an error code. from_chars also reads "inf" and "nan", which the finite check turns
  // away.
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v <= 0) return false;
  *out = v;
  return true;
}

// Reads the tag whose "<" is at text[pos]; nothing when those characters are not a tag.
std::optional<RichToken> ReadTag(std::string_view text, size_t pos) {
  size_t end = text.find('>', pos + 1);
  if (end == std::string_view::npos) return std::nullopt;
  size_t nextOpen = text.find('<', pos + 1);
  // With no further "<", nextOpen is npos, the largest size_t, and the test passes. In "<x <b>"
  // the second "<" comes before the ">", so the first is refused and the caller tries again at the
  // second.
  if (nextOpen < end) return std::nullopt;
  std::string_view body = text.substr(pos + 1, end - pos - 1);
  RichToken t;
  t.kind = RichToken::Kind::Open;
  if (!body.empty() && body.front() == '/') {
    t.kind = RichToken::Kind::Close;
    body.remove_prefix(1);
  }
  std::string_view name = body, value;
  bool hasValue = false;
  if (size_t eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    hasValue = true;
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  std::optional<RichTag> tag = TagNamed(name);
  if (!tag) return std::nullopt;
  t.tag = *tag;
  if (t.kind == RichToken::Kind::Close) {
    if (hasValue) return std::nullopt;
  } else {
    switch (t.tag) {
      case RichTag::Bold:
      case RichTag::Italic:
        if (hasValue) return std::nullopt;
        break;
      case RichTag::Color:
        // A bare <color> leaves value empty, which the colour parser refuses, so no separate test
        // for a missing "=" is needed; <size> works the same way.
        if (!ParseRichTextColor(value, &t.color)) return std::nullopt;
        break;
      case RichTag::Size:
        if (!ParseSize(value, &t.size)) return std::nullopt;
        break;
    }
  }
  // The full tag, brackets included, is kept because TokenizeRichText uses its length to step past
  // it.
  t.text = std::string(text.substr(pos, end - pos + 1));
  return t;
}

}  // namespace

bool RichStyleState::Apply(const RichToken& t) {
  if (t.kind == RichToken::Kind::Text) return true;
  const bool open = t.kind == RichToken::Kind::Open;
  // Counting instead of a flag lets tags of one kind nest: in "<b><b>x</b>y" the count goes 1, 2,
  // 1, so y is still bold. A refused close changes nothing.
  auto count = [open](int& n) {
    if (!open && n == 0) return false;
    n += open ? 1 : -1;
    return true;
  };
  auto stack = [open](auto& s, auto v) {
    if (open) {
      s.push_back(v);
      return true;
    }
    if (s.empty()) return false;
    s.pop_back();
    return true;
  };
  switch (t.tag) {
    case RichTag::Bold: return count(bold);
    case RichTag::Italic: return count(italic);
    case RichTag::Color: return stack(colors, t.color);
    case RichTag::Size: return stack(sizes, t.size);
  }
  return false;
}

std::vector<RichToken> TokenizeRichText(std::string_view text) {
  std::vector<RichToken> out;
  RichStyleState state;
  auto addText = [&out](std::string_view s) {
    if (s.empty()) return;
    if (!out.empty() && out.back().kind == RichToken::Kind::Text) {
      out.back().text += s;
      return;
    }
    RichToken t;
    t.text = std::string(s);
    out.push_back(std::move(t));
  };
  size_t textStart = 0;
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
    std::optional<RichToken> tag = ReadTag(text, i);
    // ReadTag must come first, since Apply changes the state. On refusal textStart stays put, so
    // the "<" is carried into the next text run.
    if (!tag || !state.Apply(*tag)) continue;  // shown as written
    addText(text.substr(textStart, i - textStart));
    // Leaves i on the closing ">". For "a<b>x", i goes from 1 to 3 and textStart becomes 4, where
    // the next search also begins.
    i += tag->text.size() - 1;
    textStart = i + 1;
    out.push_back(std::move(*tag));
  }
  addText(text.substr(textStart));
  return out;
}

std::string RichTextPlain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const RichToken& t : TokenizeRichText(text))
    if (t.kind == RichToken::Kind::Text) out += t.text;
  return out;
}

bool ParseRichTextColor(std::string_view value, Color* out) {
  static constexpr std::pair<std::string_view, Color> kNames[] = {
      {"black", {0, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},
      {"lime", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"fuchsia", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"orange", {1, 0.65f, 0, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}},
      {"brown", {0.65f, 0.16f, 0.16f, 1}},
      {"navy", {0, 0, 0.5f, 1}},
      {"maroon", {0.5f, 0, 0, 1}},
      {"olive", {0.5f, 0.5f, 0, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}},
      {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"darkblue", {0, 0, 0.63f, 1}},
      {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
  };
  if (value.empty()) return false;
  if (value.front() != '#') {
    for (const auto& [name, c] : kNames)
      if (EqualsNoCase(value, name)) {
        *out = c;
        return true;
      }
    return false;
  }
  value.remove_prefix(1);
  if (value.size() != 3 && value.size() != 4 && value.size() != 6 && value.size() != 8) return false;
  std::array<int, 8> d{};
  // All digits are checked before *out is assigned, so a bad one late in the value leaves the
  // caller's colour as it was.
  for (size_t i = 0; i < value.size(); ++i)
    if ((d[i] = HexDigit(value[i])) < 0) return false;
  if (value.size() <= 4) {
    // Multiplying by 17 doubles a hex digit: 8 becomes 136, which is 0x88, and f becomes 255. So
    // #f80 equals #ff8800.
    auto one = [&](size_t i) { return static_cast<float>(d[i] * 17) / 255.0f; };
    *out = {one(0), one(1), one(2), value.size() == 4 ? one(3) : 1.0f};
  } else {
    auto two = [&](size_t i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.0f; };
    *out = {two(0), two(2), two(4), value.size() == 8 ? two(6) : 1.0f};
  }
  return true;
}

}  // namespace engine

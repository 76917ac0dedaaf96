#include "app/desktop/RichText.h"

#include <cctype>
#include <charconv>
#include <map>

namespace desktop {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class TagKind { None, Bold, Italic, Color, Size };

struct Tag {
  TagKind kind = TagKind::None;
  bool closing = false;
  std::string value;
  size_t length = 0;  // characters of the tag, "<" to ">"
};

// Reads the tag starting at text[pos] == '<'; kind None when it is not a tag we know.
Tag ReadTag(const std::string& text, size_t pos) {
  Tag t;
  size_t end = text.find('>', pos + 1);
  if (end == std::string::npos) return t;
  size_t nextOpen = text.find('<', pos + 1);
  if (nextOpen != std::string::npos && nextOpen < end) return t;
  std::string body = text.substr(pos + 1, end - pos - 1);
  if (body.empty()) return t;
  if (body[0] == '/') {
    t.closing = true;
    body = body.substr(1);
  }
  std::string name = body, value;
  if (auto eq = body.find('='); eq != std::string::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  name = Lower(name);
  if (t.closing && !value.empty()) return t;
  if (name == "b") t.kind = TagKind::Bold;
  else if (name == "i") t.kind = TagKind::Italic;
  else if (name == "color") t.kind = TagKind::Color;
  else if (name == "size") t.kind = TagKind::Size;
  else return t;
  if (!t.closing) {
    bool wantsValue = t.kind == TagKind::Color || t.kind == TagKind::Size;
    if (wantsValue != !value.empty()) return Tag{};
  }
  t.value = value;
  t.length = end - pos + 1;
  return t;
}

}  // namespace

bool ParseTagColor(const std::string& value, engine::Color* out) {
  static const std::map<std::string, engine::Color> kNames = {
      {"black", {0, 0, 0, 1}},        {"white", {1, 1, 1, 1}},        {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},       {"cyan", {0, 1, 1, 1}},         {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},      {"fuchsia", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},
      {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"navy", {0, 0, 0.5f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
      {"olive", {0.5f, 0.5f, 0, 1}},  {"teal", {0, 0.5f, 0.5f, 1}},   {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"darkblue", {0, 0, 0.63f, 1}}, {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
  };
  if (value.empty()) return false;
  if (value[0] != '#') {
    auto it = kNames.find(Lower(value));
    if (it == kNames.end()) return false;
    *out = it->second;
    return true;
  }
  std::string hex = value.substr(1);
  std::vector<int> d;
  for (char c : hex) {
    int v = HexDigit(c);
    if (v < 0) return false;
    d.push_back(v);
  }
  auto pair = [&](size_t i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.0f; };
  auto single = [&](size_t i) { return static_cast<float>(d[i] * 17) / 255.0f; };
  if (d.size() == 3 || d.size() == 4) {
    *out = {single(0), single(1), single(2), d.size() == 4 ? single(3) : 1.0f};
    return true;
  }
  if (d.size() == 6 || d.size() == 8) {
    *out = {pair(0), pair(2), pair(4), d.size() == 8 ? pair(6) : 1.0f};
    return true;
  }
  return false;
}

std::vector<RichRun> ParseRichText(const std::string& text, const RichStyle& base, bool rich) {
  std::vector<RichRun> runs;
  if (!rich) {
    if (!text.empty()) runs.push_back({text, base});
    return runs;
  }
  // A stack per tag kind: a closing tag pops only its own kind, so "<b><i>x</b>y</i>" keeps y
  // italic, and a stray closing tag with nothing open is shown as text.
  std::vector<bool> bolds, italics;
  std::vector<engine::Color> colors;
  std::vector<float> sizes;
  RichStyle cur = base;
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) runs.push_back({pending, cur});
    pending.clear();
  };
  auto restyle = [&] {
    cur = base;
    if (!bolds.empty()) cur.bold = true;
    if (!italics.empty()) cur.italic = true;
    if (!colors.empty()) {
      // A tag colour replaces the label's colour but keeps its alpha (a fading label fades
      // its coloured words too).
      engine::Color c = colors.back();
      c.a *= base.color.a;
      cur.color = c;
    }
    if (!sizes.empty()) cur.size = sizes.back();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Tag t = ReadTag(text, i);
      bool applied = false;
      if (t.kind != TagKind::None) {
        if (t.closing) {
          auto pop = [&](auto& stack) {
            if (stack.empty()) return false;
            stack.pop_back();
            return true;
          };
          switch (t.kind) {
            case TagKind::Bold: applied = pop(bolds); break;
            case TagKind::Italic: applied = pop(italics); break;
            case TagKind::Color: applied = pop(colors); break;
            case TagKind::Size: applied = pop(sizes); break;
            case TagKind::None: break;
          }
        } else {
          switch (t.kind) {
            case TagKind::Bold: bolds.push_back(true); applied = true; break;
            case TagKind::Italic: italics.push_back(true); applied = true; break;
            case TagKind::Color: {
              engine::Color c;
              if (ParseTagColor(t.value, &c)) {
                colors.push_back(c);
                applied = true;
              }
              break;
            }
            case TagKind::Size: {
              float v = 0;
              auto r = std::from_chars(t.value.data(), t.value.data() + t.value.size(), v);
              if (r.ec == std::errc() && r.ptr == t.value.data() + t.value.size() && v > 0) {
                sizes.push_back(v);
                applied = true;
              }
              break;
            }
            case TagKind::None: break;
          }
        }
      }
      if (applied) {
        flush();
        restyle();
        i += t.length;
        continue;
      }
    }
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

}  // namespace desktop

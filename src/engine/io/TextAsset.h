// A text (or raw byte) asset from a content bundle. The text is kept as read; it is UTF-8 when
// the author wrote it so.
#pragma once

#include <string>

#include "engine/core/Files.h"

namespace engine {

class TextAsset {
 public:
  TextAsset() = default;
  TextAsset(std::string name_, std::string text_) : name(std::move(name_)), text(std::move(text_)) {}

  std::string name;
  std::string text;

  Bytes bytes() const { return Bytes(text.begin(), text.end()); }
};

}  // namespace engine

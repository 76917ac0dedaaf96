#include "engine/io/Texture2D.h"

#include <algorithm>
#include <climits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Texture2D::Texture2D(int width, int height, Color32 fill) { Reinitialize(width, height, fill); }

void Texture2D::Reinitialize(int width, int height, Color32 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  Fill(fill);
}

void Texture2D::Fill(Color32 c) {
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32{0, 0, 0, 0};
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color32{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
}

namespace {
// The system's stb_image trusts the symbol counts of a JPEG Huffman table and writes past its
// 256-entry table when they add up to more. Every FF C4 (define-table marker) in the bytes is
// checked before stb sees them; a marker can only appear as those two bytes, as stuffing keeps
// FF C4 out of the coded data. Bytes past the end read as 0, as stb reads them.
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return true;
  auto at = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0u; };
  for (std::size_t i = 2; i + 1 < size; ++i) {
    if (data[i] != 0xFF || data[i + 1] != 0xC4) continue;
    std::size_t p = i + 2;
    long left = static_cast<long>((at(p) << 8) | at(p + 1)) - 2;
    p += 2;
    while (left > 0) {
      const unsigned q = at(p);
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // stb refuses these itself
      unsigned n = 0;
      for (int k = 0; k < 16; ++k) n += at(p + 1 + k);
      if (n > 256) return false;
      p += 17 + n;
      left -= 17 + static_cast<long>(n);
    }
  }
  return true;
}
}  // namespace

bool Texture2D::LoadImage(const Bytes& data, std::string* error) {
  return LoadImage(data.data(), data.size(), error);
}

bool Texture2D::LoadImage(const std::uint8_t* data, std::size_t size, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (data == nullptr || size == 0) return fail("image data is empty");
  if (size > static_cast<std::size_t>(INT_MAX)) return fail("image data is too large");
  const int len = static_cast<int>(size);
  if (!JpegHuffmanTablesFit(data, size)) return fail("image does not decode (bad JPEG Huffman table)");
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
    const char* why = stbi_failure_reason();
    return fail(std::string("not a PNG or JPEG image") + (why ? std::string(" (") + why + ")" : ""));
  }
  if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension) {
    return fail("image is " + std::to_string(w) + "x" + std::to_string(h) +
                ", larger than the limit of " + std::to_string(kMaxDimension));
  }
  stbi_uc* decoded = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  if (decoded == nullptr) {
    const char* why = stbi_failure_reason();
    return fail(std::string("image does not decode") + (why ? std::string(" (") + why + ")" : ""));
  }
  width_ = w;
  height_ = h;
  pixels_.assign(decoded, decoded + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(decoded);
  return true;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

Bytes Texture2D::EncodeToPNG() const {
  Bytes out;
  if (width_ <= 0 || height_ <= 0) return out;
  if (!stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4)) out.clear();
  return out;
}

Bytes Texture2D::EncodeToJPG(int quality) const {
  Bytes out;
  if (width_ <= 0 || height_ <= 0) return out;
  quality = std::clamp(quality, 1, 100);
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), quality)) out.clear();
  return out;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const Bytes& data, std::string name, std::string* error) {
  auto tex = std::make_shared<Texture2D>();
  if (!tex->LoadImage(data, error)) return nullptr;
  tex->name = std::move(name);
  return tex;
}

}  // namespace engine

/*
 * Holds an RGBA image whose buffer is replaced by a fill or a decode, edited pixel by pixel, and
 * encoded to PNG or JPEG. Loading identifies the format from the data, decodes into a separate
 * vector and swaps that in on success. Size and buffer are separate state, and callers can resize
 * the buffer, so pixel access and encoding check its real length before touching it.
 */
#include "engine/io/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "engine/io/ImageDecode.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Texture2D::Texture2D(int width, int height, Color32 fill) { Reinitialize(width, height, fill); }

void Texture2D::Reinitialize(int width, int height, Color32 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Widened before multiplying: 40000 x 40000 x 4 is 6.4 billion, which a 32-bit int cannot hold.
  // A side clamped to 0 gives an empty buffer.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  Fill(fill);
}

void Texture2D::Fill(Color32 c) {
  // Bounded by the buffer, not by width and height, so a resized buffer is never overrun; leftover
  // bytes short of a whole pixel stay unchanged.
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32{0, 0, 0, 0};
  // Byte offset of the red channel: in a texture 10 wide, (3, 2) gives (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  if (i + 3 >= pixels_.size()) return Color32{0, 0, 0, 0};  // pixels() was shrunk by a caller
  return Color32{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  if (i + 3 >= pixels_.size()) return;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
}

bool Texture2D::LoadImage(const Bytes& data, std::string* error) {
  return LoadImage(data.data(), data.size(), error);
}

bool Texture2D::LoadImage(const std::uint8_t* data, std::size_t size, std::string* error) {
  namespace img = image_decode;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (data == nullptr || size == 0) return fail("image data is empty");
  if (size > static_cast<std::size_t>(INT_MAX)) return fail("image data is too large");
  const img::ImageFormat format = img::Sniff(data, size);
  if (format == img::ImageFormat::Unknown) return fail("not a PNG or JPEG image");
  // Decoded straight into a vector that becomes the pixels, not into a buffer copied over:
  // this texture keeps its old pixels until the decode has succeeded.
  std::vector<std::uint8_t> fresh;
  img::PixelStore store;
  store.user = &fresh;
  // The decoder asks for its output memory here, and `user` carries the vector to size. Being
  // noexcept, the function must turn bad_alloc into a null return; letting it escape would end the
  // program.
  store.allocate = [](void* user, std::size_t bytes) noexcept -> std::uint8_t* {
    try {
      auto& v = *static_cast<std::vector<std::uint8_t>*>(user);
      v.resize(bytes);
      return v.data();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  };
  img::DecodedImage decoded;
  char why[256];
  const img::DecodeResult result = format == img::ImageFormat::Png
                                       ? img::DecodePng(data, size, kMaxDimension, &decoded, why, sizeof why, &store)
                                       : img::DecodeJpeg(data, size, kMaxDimension, &decoded, why, sizeof why, &store);
  if (result == img::DecodeResult::TooLarge) return fail(why);
  if (result != img::DecodeResult::Ok) return fail(std::string("image does not decode (") + why + ")");
  // Reached only after a successful decode; buffer and size change together so they keep
  // describing the same image.
  pixels_ = std::move(fresh);
  width_ = decoded.width;
  height_ = decoded.height;
  return true;
}

// pixels() hands out the vector itself; a caller may have resized it, and the encoders read
// width * height * 4 bytes.
bool Texture2D::PixelsFit() const {
  return pixels_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
}

namespace {
// Encoder callback: output may arrive in several pieces, so each is appended to the Bytes passed
// as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

Bytes Texture2D::EncodeToPNG() const {
  Bytes out;
  if (width_ <= 0 || height_ <= 0 || !PixelsFit()) return out;
  // Rows are packed, so the stride is width * 4. A failed encode drops any partial output.
  if (!stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4)) out.clear();
  return out;
}

Bytes Texture2D::EncodeToJPG(int quality) const {
  Bytes out;
  if (width_ <= 0 || height_ <= 0 || !PixelsFit()) return out;
  quality = std::clamp(quality, 1, 100);
  // JPEG has no alpha channel, so the fourth byte of each pixel is ignored.
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), quality)) out.clear();
  return out;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const Bytes& data, std::string name, std::string* error) {
  auto tex = std::make_shared<Texture2D>();
  // On failure the new texture is discarded, and LoadImage has already filled in `error`.
  if (!tex->LoadImage(data, error)) return nullptr;
  tex->name = std::move(name);
  return tex;
}

}  // namespace engine

// An RGBA8 image in memory. Pixels are stored row by row from the top row down (the order
// image files use), four bytes per pixel. PNG decodes through libpng and JPEG through
// libjpeg-turbo (see ImageDecode.h); both encode through stb_image_write.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Math.h"

namespace engine {

class Texture2D {
 public:
  // Largest side LoadImage accepts; a file claiming more is refused before any pixel is
  // allocated, so a forged header cannot exhaust memory.
  static constexpr int kMaxDimension = 8192;

  Texture2D() = default;
  // A plain-coloured texture (white unless told otherwise). Sides below 0 count as 0.
  Texture2D(int width, int height, Color32 fill = Color32{255, 255, 255, 255});

  std::string name;

  int width() const { return width_; }
  int height() const { return height_; }
  // width() * height() * 4 bytes, RGBA, top row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  // Outside the texture GetPixel returns transparent black and SetPixel does nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  // Fills every pixel.
  void Fill(Color32 c);
  // Resizes to width x height, every pixel set to `fill`.
  void Reinitialize(int width, int height, Color32 fill = Color32{255, 255, 255, 255});

  // Replaces size and pixels with a decoded PNG or JPEG. On failure returns false, sets
  // `error` and leaves the texture as it was.
  bool LoadImage(const Bytes& data, std::string* error = nullptr);
  bool LoadImage(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

  // Empty for a 0x0 texture, or when pixels() no longer holds width * height * 4 bytes.
  Bytes EncodeToPNG() const;
  // quality 1..100 (clamped); 75 is the usual default. Empty as EncodeToPNG is.
  Bytes EncodeToJPG(int quality = 75) const;

  // A new texture decoded from bytes, or nullptr (and `error`) when they are not an image.
  static std::shared_ptr<Texture2D> Decode(const Bytes& data, std::string name = {},
                                           std::string* error = nullptr);

 private:
  bool PixelsFit() const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine

// PNG and JPEG decoding into RGBA8, top row first, through libpng and libjpeg-turbo. Texture2D
// is the interface; this is its back end, kept apart because both libraries report errors by
// longjmp: the decoders are plain C-style functions with no C++ object alive across a setjmp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::image_decode {

enum class ImageFormat { Unknown, Png, Jpeg };

// By signature: the 8-byte PNG signature, or FF D8 FF for JPEG.
ImageFormat Sniff(const std::uint8_t* data, std::size_t size);

// A decoded image. `rgba` is malloc'd (width * height * 4 bytes); release it with std::free.
// With a PixelStore, `rgba` is the store's buffer instead and stays the store's on failure too.
struct DecodedImage {
  std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
};

// Where the pixels go, so they are decoded straight into their final storage rather than
// copied there. `allocate` is called at most once, with width * height * 4, once the header
// has been read; it returns nullptr when it cannot provide the bytes, and must not throw.
struct PixelStore {
  void* user = nullptr;
  std::uint8_t* (*allocate)(void* user, std::size_t bytes) noexcept = nullptr;
};

enum class DecodeResult {
  Ok,
  TooLarge,  // a side over the limit (error: "image is WxH, larger than the limit of N")
  Damaged,   // the library refused the data (error: its reason)
};

// Decodes `data` whole. A side over `maxSide` is refused from the header, before any pixel
// buffer exists. On failure `out` is left empty and `error` (errorSize bytes, at least 1)
// holds a NUL-terminated reason.
DecodeResult DecodePng(const std::uint8_t* data, std::size_t size, int maxSide, DecodedImage* out, char* error,
                       std::size_t errorSize, const PixelStore* store = nullptr);
DecodeResult DecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide, DecodedImage* out, char* error,
                        std::size_t errorSize, const PixelStore* store = nullptr);

}  // namespace engine::image_decode

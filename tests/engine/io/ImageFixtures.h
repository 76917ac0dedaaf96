// Real PNG and JPEG files made in the test with libpng's and libjpeg's own encoders, in the
// layouts the decoder must handle (paletted, sub-byte grey, 16-bit, interlaced, progressive,
// CMYK), plus chunk-level surgery for hand-made faults. Nothing binary is kept in the tree.
#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Math.h"

namespace image_fixtures {

struct PngLayout {
  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> rows;          // packed samples, top row first, 16-bit big-endian
  std::vector<png_color> palette;          // PLTE, for paletted images
  std::vector<std::uint8_t> paletteAlpha;  // tRNS of a paletted image
  bool grayKey = false;                    // tRNS of a grey image: this value is transparent
  unsigned grayKeyValue = 0;
};
// Empty when libpng refuses the layout.
engine::Bytes WritePng(const PngLayout& layout);

struct JpegLayout {
  int width = 0;
  int height = 0;
  J_COLOR_SPACE input = JCS_RGB;    // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK (samples as stored)
  J_COLOR_SPACE stored = JCS_YCbCr; // the file's colour space (JCS_YCCK or JCS_CMYK for CMYK)
  bool progressive = false;
  int quality = 95;
  std::vector<std::uint8_t> samples;  // width * height * components, top row first
};
// Empty when libjpeg refuses the layout.
engine::Bytes WriteJpeg(const JpegLayout& layout);

// PNG layouts, each made at any size with a known picture.
struct PngCase {
  const char* what;
  int colorType;
  int bitDepth;
  bool interlaced;
  bool transparency;  // tRNS: palette alpha, or a grey value keyed out
};
const std::vector<PngCase>& PngCases();
// The case's file at w x h, and the RGBA pixels it holds, top row first.
engine::Bytes MakePngCase(const PngCase& c, int w, int h, std::vector<engine::Color32>* expected = nullptr);

// JPEG layouts: the left half of the picture one colour, the right half another, so that
// the lossy result can be checked at the middle of each half.
struct JpegCase {
  const char* what;
  J_COLOR_SPACE input;
  J_COLOR_SPACE stored;
  bool progressive;
  std::vector<std::uint8_t> leftSamples, rightSamples;  // one pixel, as given to the encoder
  engine::Color32 left, right;                          // what it shows
};
const std::vector<JpegCase>& JpegCases();
engine::Bytes MakeJpegCase(const JpegCase& c, int w, int h);

// A PNG's chunks in order (length and CRC left out).
struct PngChunk {
  std::string type;
  engine::Bytes data;
};
std::vector<PngChunk> SplitPng(const engine::Bytes& png);
engine::Bytes JoinPng(const std::vector<PngChunk>& chunks);
// Recomputes the CRC of every whole chunk, so damage reaches the decoder instead of stopping
// at the checksum.
void FixPngCrcs(engine::Bytes& png);

// Offset of the first FF <marker> in a JPEG after its SOI, or 0.
std::size_t FindJpegMarker(const engine::Bytes& jpg, std::uint8_t marker, std::size_t from = 2);

}  // namespace image_fixtures

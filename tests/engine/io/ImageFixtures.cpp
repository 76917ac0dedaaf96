/*
 * Builds PNG and JPEG files in memory through libpng and libjpeg, and takes PNGs apart again. A
 * case from PngCases or JpegCases goes to MakePngCase or MakeJpegCase, which paints a computed
 * picture into a layout that WritePng or WriteJpeg encodes. For PNG the expected pixels are
 * computed beside the samples, while JPEG cases carry their expected colours in the table.
 * SplitPng and FixPngCrcs walk finished bytes chunk by chunk, and JoinPng reassembles what
 * SplitPng returned.
 */
#include "ImageFixtures.h"

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace image_fixtures {

namespace {

// Both encoders report errors by longjmp, so the functions that call them hold no object with
// a destructor; the output goes to the caller's buffer.

void PngWriteBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<engine::Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

bool WritePngInto(const PngLayout& layout, engine::Bytes* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng's default error handler jumps here, so this must be set before the calls below that can
  // fail. The png_error for a wrong row size ends here too, and whatever was already written to
  // out is left for WritePng to clear.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PngWriteBytes, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), layout.bitDepth,
               layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  if (!layout.paletteAlpha.empty())
    png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
  if (layout.grayKey) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(layout.grayKeyValue);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  const std::size_t stride = png_get_rowbytes(png, info);
  if (layout.rows.size() != stride * static_cast<std::size_t>(layout.height)) png_error(png, "rows do not fit the layout");
  // Returns 7 for Adam7 and 1 otherwise. Full rows are handed over in every pass, and libpng picks
  // out the pixels that belong to it.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < layout.height; ++y)
      png_write_row(png, layout.rows.data() + stride * static_cast<std::size_t>(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and JpegOnError casts that
// pointer to the whole struct to reach jump.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void JpegOnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

bool WriteJpegInto(const JpegLayout& layout, engine::Bytes* out) {
  jpeg_compress_struct cinfo;
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegOnError;
  // Written by the library through the pointers given to jpeg_mem_dest.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;  // the encoder does not fail on the layouts the tests give it
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = static_cast<JDIMENSION>(layout.width);
  cinfo.image_height = static_cast<JDIMENSION>(layout.height);
  cinfo.in_color_space = layout.input;
  cinfo.input_components = layout.input == JCS_GRAYSCALE ? 1 : layout.input == JCS_CMYK ? 4 : 3;
  // Derives its settings from in_color_space, so that is set first. It also resets the stored
  // colour space, quality and scans, so the calls that choose those follow it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, layout.stored);
  jpeg_set_quality(&cinfo, layout.quality, TRUE);
  if (layout.progressive) jpeg_simple_progression(&cinfo);
  const std::size_t stride = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(cinfo.input_components);
  if (layout.samples.size() != stride * static_cast<std::size_t>(layout.height)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(layout.samples.data() + stride * cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // mem and size are final only after jpeg_finish_compress. jpeg_destroy_compress leaves the
  // buffer alone, so it is copied and then freed here.
  out->assign(mem, mem + size);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return true;
}

std::uint32_t Read32(const engine::Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
void Put32(engine::Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

}  // namespace

engine::Bytes WritePng(const PngLayout& layout) {
  engine::Bytes out;
  if (!WritePngInto(layout, &out)) out.clear();
  return out;
}

engine::Bytes WriteJpeg(const JpegLayout& layout) {
  engine::Bytes out;
  if (!WriteJpegInto(layout, &out)) out.clear();
  return out;
}

const std::vector<PngCase>& PngCases() {
  static const std::vector<PngCase> cases = {
      {"rgba 8", PNG_COLOR_TYPE_RGBA, 8, false, false},
      {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},
      {"rgba 16 interlaced", PNG_COLOR_TYPE_RGBA, 16, true, false},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
      {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false},
      {"grey 4 keyed", PNG_COLOR_TYPE_GRAY, 4, false, true},
      {"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, false, true},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
      {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
      {"grey+alpha 16 interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
      {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
      {"palette 4 with alpha", PNG_COLOR_TYPE_PALETTE, 4, false, true},
      {"palette 8 interlaced with alpha", PNG_COLOR_TYPE_PALETTE, 8, true, true},
  };
  return cases;
}

// Collects one number per channel in samples, along with the pixel a decoder should show, and
// packs the numbers to the file's bit depth at the end. h must not be 0, since the row length is
// found by dividing by it.
engine::Bytes MakePngCase(const PngCase& c, int w, int h, std::vector<engine::Color32>* expected) {
  PngLayout layout;
  layout.width = w;
  layout.height = h;
  layout.colorType = c.colorType;
  layout.bitDepth = c.bitDepth;
  layout.interlaced = c.interlaced;
  const unsigned maxLevel = (1u << c.bitDepth) - 1;
  const bool palette = c.colorType == PNG_COLOR_TYPE_PALETTE;
  // 2 colours at 1 bit and 16 at 4 or 8 bits, so an 8-bit picture uses just the first 16 indices.
  // The cap also keeps the values below within a byte: at i = 15 red is 225, green 60 and alpha
  // 240.
  const unsigned colours = palette ? std::min(maxLevel + 1, 16u) : 0;
  for (unsigned i = 0; i < colours; ++i) {
    layout.palette.push_back(png_color{static_cast<png_byte>(i * 15), static_cast<png_byte>(255 - i * 13),
                                     static_cast<png_byte>((i * 71) % 256)});
    if (c.transparency) layout.paletteAlpha.push_back(static_cast<std::uint8_t>(i * 16));
  }
  // The grey key is the level of pixel (1, 0).
  const unsigned keyLevel = 1 % (maxLevel + 1);
  if (c.transparency && !palette) {
    layout.grayKey = true;
    layout.grayKeyValue = keyLevel;
  }

  std::vector<unsigned> samples;  // at the file's depth
  if (expected) expected->clear();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto v8 = [](int a) { return static_cast<unsigned>(a % 256); };
      const unsigned r = v8(x * 37 + y * 11), g = v8(x * 5 + y * 53), b = v8(x * 91 + y * 7), a = v8(x * 13 + y * 29 + 7);
      // Multiplying by 257 repeats the byte, 0x12 becoming 0x1212 and 255 becoming 65535, so
      // reducing to 8 bits by the high byte or by scaling gives value8 back.
      auto sample = [&](unsigned value8) { return c.bitDepth == 16 ? value8 * 257 : value8; };
      engine::Color32 shown{};
      switch (c.colorType) {
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGBA: {
          const bool alpha = c.colorType == PNG_COLOR_TYPE_RGBA;
          samples.insert(samples.end(), {sample(r), sample(g), sample(b)});
          if (alpha) samples.push_back(sample(a));
          shown = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                   static_cast<std::uint8_t>(alpha ? a : 255)};
          break;
        }
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA: {
          unsigned level, grey;
          // 16-bit grey widens an 8-bit value, because 255 / maxLevel below would be 0 there. For
          // the smaller depths that division is exact: 255, 85, 17 and 1 for 1, 2, 4 and 8 bits.
          if (c.bitDepth == 16) {
            grey = r;
            level = grey * 257;
          } else {
            level = static_cast<unsigned>(x + 2 * y + (y % 3) * 5) % (maxLevel + 1);
            grey = level * (255 / maxLevel);
          }
          samples.push_back(level);
          unsigned alpha = 255;
          if (c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            samples.push_back(sample(a));
            alpha = a;
          } else if (layout.grayKey && level == keyLevel) {
            alpha = 0;
          }
          const auto gv = static_cast<std::uint8_t>(grey);
          shown = {gv, gv, gv, static_cast<std::uint8_t>(alpha)};
          break;
        }
        default: {  // palette
          const unsigned index = static_cast<unsigned>(x + 3 * y) % colours;
          samples.push_back(index);
          const png_color& p = layout.palette[index];
          shown = {p.red, p.green, p.blue, c.transparency ? layout.paletteAlpha[index] : std::uint8_t{255}};
          break;
        }
      }
      if (expected) expected->push_back(shown);
    }
  }
  // Pack the samples MSB first, each row whole bytes.
  const std::size_t perRow = samples.size() / static_cast<std::size_t>(h);
  for (int y = 0; y < h; ++y) {
    unsigned acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < perRow; ++i) {
      const unsigned s = samples[static_cast<std::size_t>(y) * perRow + i];
      if (c.bitDepth == 16) {
        layout.rows.push_back(static_cast<std::uint8_t>(s >> 8));
        layout.rows.push_back(static_cast<std::uint8_t>(s));
        continue;
      }
      // The depths below 16 divide 8, so bits reaches exactly 8 and no sample straddles two bytes:
      // 2-bit samples 1, 2, 3, 0 give 0x6C.
      acc = (acc << c.bitDepth) | s;
      bits += c.bitDepth;
      if (bits == 8) {
        layout.rows.push_back(static_cast<std::uint8_t>(acc));
        acc = 0;
        bits = 0;
      }
    }
    // Fills the row's last byte with zero bits on the right: 1-bit samples 1, 0, 1 leave acc = 5
    // and give 0xA0.
    if (bits > 0) layout.rows.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
  }
  return WritePng(layout);
}

// The sample lists need as many values as the input space has components (3, 1 or 4), or
// WriteJpegInto rejects the size. The CMYK colours follow channel * K / 255, so 255, 255, 255, 128
// shows as grey 128.
const std::vector<JpegCase>& JpegCases() {
  static const std::vector<JpegCase> cases = {
      {"baseline", JCS_RGB, JCS_YCbCr, false, {200, 40, 30}, {20, 90, 220}, {200, 40, 30, 255}, {20, 90, 220, 255}},
      {"progressive", JCS_RGB, JCS_YCbCr, true, {200, 40, 30}, {20, 90, 220}, {200, 40, 30, 255}, {20, 90, 220, 255}},
      {"rgb without transform", JCS_RGB, JCS_RGB, false, {10, 250, 60}, {240, 240, 0}, {10, 250, 60, 255},
       {240, 240, 0, 255}},
      {"greyscale", JCS_GRAYSCALE, JCS_GRAYSCALE, false, {40}, {200}, {40, 40, 40, 255}, {200, 200, 200, 255}},
      {"greyscale progressive", JCS_GRAYSCALE, JCS_GRAYSCALE, true, {90}, {160}, {90, 90, 90, 255}, {160, 160, 160, 255}},
      // Adobe's inverted CMYK, as libjpeg writes it: 255 is no ink.
      {"cmyk", JCS_CMYK, JCS_CMYK, false, {255, 0, 0, 255}, {255, 255, 255, 128}, {255, 0, 0, 255}, {128, 128, 128, 255}},
      {"ycck progressive", JCS_CMYK, JCS_YCCK, true, {0, 255, 255, 255}, {255, 255, 0, 200}, {0, 255, 255, 255},
       {200, 200, 0, 255}},
  };
  return cases;
}

engine::Bytes MakeJpegCase(const JpegCase& c, int w, int h) {
  JpegLayout layout;
  layout.width = w;
  layout.height = h;
  layout.input = c.input;
  layout.stored = c.stored;
  layout.progressive = c.progressive;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto& px = x < w / 2 ? c.leftSamples : c.rightSamples;
      layout.samples.insert(layout.samples.end(), px.begin(), px.end());
    }
  return WriteJpeg(layout);
}

// Returns the chunks up to the first one that would run past the end, so a truncated file still
// yields its whole chunks. The signature is skipped unchecked.
std::vector<PngChunk> SplitPng(const engine::Bytes& png) {
  std::vector<PngChunk> chunks;
  std::size_t at = 8;
  // 12 is the length, type and CRC around the data. A 13-byte IHDR at 8 is thus followed by the
  // next chunk at 33.
  while (at + 12 <= png.size()) {
    const std::size_t length = Read32(png, at);
    // The loop condition keeps the subtraction from going below zero, and comparing this way
    // avoids adding an arbitrary length to at.
    if (length > png.size() - at - 12) break;
    chunks.push_back({std::string(png.begin() + static_cast<long>(at + 4), png.begin() + static_cast<long>(at + 8)),
                      engine::Bytes(png.begin() + static_cast<long>(at + 8),
                                    png.begin() + static_cast<long>(at + 8 + length))});
    at += 12 + length;
  }
  return chunks;
}

// Lengths and CRCs are computed afresh, so chunks may be edited, reordered or dropped between
// SplitPng and here. A type must be four characters, as the CRC length counts on it.
engine::Bytes JoinPng(const std::vector<PngChunk>& chunks) {
  engine::Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& c : chunks) {
    Put32(out, static_cast<std::uint32_t>(c.data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(4 + c.data.size()))));
  }
  return out;
}

// Trusts the stored lengths: a chunk whose length runs past the end stops the walk, and the bytes
// from there on stay unchanged.
void FixPngCrcs(engine::Bytes& png) {
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::size_t length = Read32(png, at);
    if (length > png.size() - at - 12) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(4 + length)));
    for (int k = 0; k < 4; ++k) png[at + 8 + length + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
}

// Compares raw byte pairs without following segment lengths, so a match inside a segment's payload
// counts as well. 0 can mean not found because the default start of 2 is past offset 0.
std::size_t FindJpegMarker(const engine::Bytes& jpg, std::uint8_t marker, std::size_t from) {
  for (std::size_t i = from; i + 1 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == marker) return i;
  return 0;
}

}  // namespace image_fixtures

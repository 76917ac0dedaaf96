#include "engine/io/ImageDecode.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Both libraries leave a failed decode by longjmp back to the setjmp in the decode function.
// So nothing in those functions has a destructor: buffers are malloc'd and freed by hand,
// state shared with the callbacks is plain structs, and locals changed after setjmp are
// volatile.

namespace engine::image_decode {

namespace {

// Ancillary chunks (text, profiles) are kept small: nothing here reads them.
constexpr png_alloc_size_t kPngChunkMax = 8u << 20;
// libjpeg's own working memory (a progressive image keeps every coefficient until the end:
// 2 bytes a sample, so 8192 x 8192 with four full-size components needs 512 MiB).
constexpr long kJpegWorkMemoryMax = 640L << 20;
// A progressive JPEG may repeat scans without end, each one a pass over the whole image.
constexpr int kJpegMaxScans = 500;

void Format(char* error, std::size_t errorSize, const char* text) { std::snprintf(error, errorSize, "%s", text); }

void FormatTooLarge(char* error, std::size_t errorSize, unsigned w, unsigned h, int maxSide) {
  std::snprintf(error, errorSize, "image is %ux%u, larger than the limit of %d", w, h, maxSide);
}

// --- PNG ---

struct PngContext {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
  char* error;
  std::size_t errorSize;
  volatile bool tooLarge;
};

void PngOnError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  Format(ctx->error, ctx->errorSize, message);
  png_longjmp(png, 1);
}

void PngOnWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, std::size_t length) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (length > ctx->size - ctx->pos) png_error(png, "the PNG data is cut short");
  std::memcpy(out, ctx->data + ctx->pos, length);
  ctx->pos += length;
}

// --- JPEG ---

struct JpegErrors {
  jpeg_error_mgr mgr;  // first, so the library's pointer to it is a pointer to this
  std::jmp_buf jump;
  char* error;
  std::size_t errorSize;
  volatile bool tooLarge;
};

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  Format(errors->error, errors->errorSize, text);
  std::longjmp(errors->jump, 1);
}

void JpegOnError(j_common_ptr cinfo) { JpegFail(cinfo); }

// Warnings are corrupt-data notes the library recovers from (and shows); a file that ends
// early is refused instead, as a cut-off download or cache file would otherwise show grey.
void JpegOnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegFail(cinfo);
}

void JpegOnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kJpegMaxScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->error, errors->errorSize, "progressive JPEG has more than %d scans", kJpegMaxScans);
  std::longjmp(errors->jump, 1);
}

// The pixel buffer: the caller's store's, or malloc'd (and then freed on failure here).
std::uint8_t* AllocatePixels(const PixelStore* store, std::size_t bytes) {
  if (store != nullptr && store->allocate != nullptr) return store->allocate(store->user, bytes);
  return static_cast<std::uint8_t*>(std::malloc(bytes));
}

void FreePixels(const PixelStore* store, std::uint8_t* pixels) {
  if (store == nullptr || store->allocate == nullptr) std::free(pixels);
}

unsigned Mul255(unsigned a, unsigned b) { return (a * b + 127) / 255; }

// CMYK to RGBA in place. Adobe's files (the usual CMYK JPEGs, and what libjpeg writes) store
// the channels inverted, so there 255 means no ink.
void CmykToRgba(std::uint8_t* p, std::size_t pixels, bool inverted) {
  for (std::size_t i = 0; i < pixels; ++i, p += 4) {
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p[0] = static_cast<std::uint8_t>(Mul255(c, k));
    p[1] = static_cast<std::uint8_t>(Mul255(m, k));
    p[2] = static_cast<std::uint8_t>(Mul255(y, k));
    p[3] = 255;
  }
}

}  // namespace

ImageFormat Sniff(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data != nullptr && size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::Png;
  if (data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

DecodeResult DecodePng(const std::uint8_t* data, std::size_t size, int maxSide, DecodedImage* out, char* error,
                       std::size_t errorSize, const PixelStore* store) {
  *out = DecodedImage{};
  error[0] = '\0';
  PngContext ctx{data, size, 0, error, errorSize, false};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, PngOnError, PngOnWarning);
  if (png == nullptr) {
    Format(error, errorSize, "out of memory");
    return DecodeResult::Damaged;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    Format(error, errorSize, "out of memory");
    return DecodeResult::Damaged;
  }
  std::uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    FreePixels(store, pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    if (error[0] == '\0') Format(error, errorSize, "the PNG does not decode");
    return ctx.tooLarge ? DecodeResult::TooLarge : DecodeResult::Damaged;
  }
  png_set_read_fn(png, &ctx, PngReadBytes);
  png_set_chunk_malloc_max(png, kPngChunkMax);
  png_read_info(png, info);

  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide)) {
    char text[128];
    FormatTooLarge(text, sizeof text, w, h, maxSide);
    ctx.tooLarge = true;
    png_error(png, text);
  }
  // Every layout to 8-bit RGBA. Gamma and colour chunks are not applied: pixels are taken as
  // stored, as textures are.
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected PNG row layout");

  pixels = AllocatePixels(store, stride * h);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
  if (pixels == nullptr || rows == nullptr) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + stride * y;
  png_read_image(png, rows);
  // Up to IEND, so a file cut short after its pixels is refused too.
  png_read_end(png, nullptr);

  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  out->rgba = pixels;
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  return DecodeResult::Ok;
}

DecodeResult DecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide, DecodedImage* out, char* error,
                        std::size_t errorSize, const PixelStore* store) {
  *out = DecodedImage{};
  error[0] = '\0';
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);  // so a failure inside jpeg_create_decompress destroys nothing
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegOnError;
  errors.mgr.emit_message = JpegOnMessage;
  errors.error = error;
  errors.errorSize = errorSize;
  errors.tooLarge = false;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegOnProgress;
  std::uint8_t* volatile pixels = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    FreePixels(store, pixels);
    if (error[0] == '\0') Format(error, errorSize, "the JPEG does not decode");
    return errors.tooLarge ? DecodeResult::TooLarge : DecodeResult::Damaged;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = kJpegWorkMemoryMax;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);

  const JDIMENSION w = cinfo.image_width;
  const JDIMENSION h = cinfo.image_height;
  if (w == 0 || h == 0 || w > static_cast<JDIMENSION>(maxSide) || h > static_cast<JDIMENSION>(maxSide)) {
    FormatTooLarge(error, errorSize, w, h, maxSide);
    errors.tooLarge = true;
    std::longjmp(errors.jump, 1);
  }
  // libjpeg-turbo turns grey and YCbCr straight into RGBA (alpha 255); CMYK it leaves to us.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4 || cinfo.output_width != w || cinfo.output_height != h) {
    Format(error, errorSize, "unexpected JPEG output layout");
    std::longjmp(errors.jump, 1);
  }

  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  pixels = AllocatePixels(store, stride * h);
  if (pixels == nullptr) {
    Format(error, errorSize, "out of memory");
    std::longjmp(errors.jump, 1);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + stride * cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      Format(error, errorSize, "the JPEG data stops early");
      std::longjmp(errors.jump, 1);
    }
  }
  jpeg_finish_decompress(&cinfo);
  const bool inverted = cinfo.saw_Adobe_marker != 0;
  jpeg_destroy_decompress(&cinfo);
  if (cmyk) CmykToRgba(pixels, static_cast<std::size_t>(w) * h, inverted);
  out->rgba = pixels;
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  return DecodeResult::Ok;
}

}  // namespace engine::image_decode

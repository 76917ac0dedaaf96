// Texture2D's decoding of the PNG and JPEG layouts found in the wild, and its refusals.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImageFixtures.h"
#include "engine/io/Texture2D.h"

using namespace engine;
namespace img = image_fixtures;

namespace {

// The odd width matters for layouts that pack several pixels into a byte: 13 pixels at 1, 2 or 4
// bits take 13, 26 or 52 bits, so each row ends partway through a byte.
TEST(ImageDecode, EveryPngLayoutGivesItsExactPixels) {
  for (const auto& c : img::PngCases()) {
    std::vector<Color32> expected;
    const Bytes png = img::MakePngCase(c, 13, 7, &expected);
    ASSERT_FALSE(png.empty()) << c.what;
    Texture2D t;
    std::string err;
    ASSERT_TRUE(t.LoadImage(png, &err)) << c.what << ": " << err;
    ASSERT_EQ(t.width(), 13) << c.what;
    ASSERT_EQ(t.height(), 7) << c.what;
    // Counts mismatches within one case. The counter is raised only when a pixel differs, and only
    // the first three are reported, so a wholly wrong image does not flood the output.
    int wrong = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        if (t.GetPixel(x, y) != expected[static_cast<std::size_t>(y * 13 + x)] && wrong++ < 3)
          ADD_FAILURE() << c.what << " at " << x << "," << y;
  }
}

TEST(ImageDecode, EveryJpegLayoutShowsItsColours) {
  for (const auto& c : img::JpegCases()) {
    const Bytes jpg = img::MakeJpegCase(c, 32, 16);
    ASSERT_FALSE(jpg.empty()) << c.what;
    Texture2D t;
    std::string err;
    ASSERT_TRUE(t.LoadImage(jpg, &err)) << c.what << ": " << err;
    ASSERT_EQ(t.width(), 32) << c.what;
    ASSERT_EQ(t.height(), 16) << c.what;
    // One column is read on each side, well away from the middle at x = 16, where lossy coding can
    // blend the two colours. The tolerance of 8 allows for that loss; alpha must be exactly 255
    // because JPEG stores none.
    for (const auto& [x, want] : {std::pair{4, c.left}, std::pair{27, c.right}}) {
      const Color32 got = t.GetPixel(x, 8);
      EXPECT_NEAR(got.r, want.r, 8) << c.what << " x=" << x;
      EXPECT_NEAR(got.g, want.g, 8) << c.what << " x=" << x;
      EXPECT_NEAR(got.b, want.b, 8) << c.what << " x=" << x;
      EXPECT_EQ(got.a, 255) << c.what;
    }
  }
}

// The largest side accepted is accepted, in both formats.
TEST(ImageDecode, ImagesAtTheSizeLimitDecode) {
  // Only one side is at the limit and the other is tiny, so the boundary is reached without
  // allocating a full-size square.
  const int side = Texture2D::kMaxDimension;
  Texture2D wide;
  std::string err;
  ASSERT_TRUE(wide.LoadImage(img::MakePngCase(img::PngCases()[4], side, 1), &err)) << err;
  EXPECT_EQ(wide.width(), side);
  Texture2D tall;
  ASSERT_TRUE(tall.LoadImage(img::MakeJpegCase(img::JpegCases()[3], 8, side), &err)) << err;
  EXPECT_EQ(tall.height(), side);
}

// A JPEG without its Huffman tables is decoded with the standard ones, which are the ones our
// encoder uses: the same picture, not tables read before they were filled in.
TEST(ImageDecode, JpegWithoutHuffmanTablesUsesTheStandardOnes) {
  Texture2D source(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      source.SetPixel(x, y, Color32{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 99, 255});
  const Bytes jpg = source.EncodeToJPG(90);
  Bytes stripped = jpg;
  // Removes the Huffman table segments one by one until the search returns 0. That can stand for
  // "none", because a JPEG starts with a different marker at offset 0.
  while (std::size_t at = img::FindJpegMarker(stripped, 0xC4)) {
    // The length is big-endian and counts its own two bytes but not the marker's, hence the 2
    // added when erasing: bytes 00 1F give 31, so 33 bytes go.
    const std::size_t length = (std::size_t{stripped[at + 2]} << 8) | stripped[at + 3];
    stripped.erase(stripped.begin() + static_cast<long>(at), stripped.begin() + static_cast<long>(at + 2 + length));
  }
  // If nothing had been removed, the comparison below would pass without testing anything.
  ASSERT_LT(stripped.size(), jpg.size());
  Texture2D original, again;
  std::string err;
  ASSERT_TRUE(original.LoadImage(jpg, &err)) << err;
  ASSERT_TRUE(again.LoadImage(stripped, &err)) << err;
  EXPECT_EQ(again.pixels(), original.pixels());
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Hand-made faults in otherwise real files: each is refused with a reason, and the texture
// keeps what it had.
TEST(ImageDecode, DamagedImagesAreRefused) {
  const Bytes palettePng = img::MakePngCase(img::PngCases()[12], 9, 9);
  const Bytes rgbaPng = img::MakePngCase(img::PngCases()[0], 9, 9);
  // Splits the PNG into chunks, lets fn alter the list and joins it again. The source is left as
  // it was, so one image can serve many cases.
  auto edit = [](const Bytes& png, auto fn) {
    auto chunks = img::SplitPng(png);
    fn(chunks);
    return img::JoinPng(chunks);
  };
  auto drop = [&](const Bytes& png, const std::string& type) {
    return edit(png, [&](std::vector<img::PngChunk>& chunks) {
      std::erase_if(chunks, [&](const img::PngChunk& c) { return c.type == type; });
    });
  };
  // Overwrites width and height in the first chunk, the IHDR, as big-endian numbers in bytes 0-3
  // and 4-7. A width of 8193 becomes 00 00 20 01. The image data stays that of a 9 by 9 picture.
  auto sized = [&](std::uint32_t w, std::uint32_t h) {
    return edit(rgbaPng, [&](std::vector<img::PngChunk>& chunks) {
      for (int k = 0; k < 4; ++k) {
        chunks[0].data[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(w >> (24 - 8 * k));
        chunks[0].data[static_cast<std::size_t>(4 + k)] = static_cast<std::uint8_t>(h >> (24 - 8 * k));
      }
    });
  };
  // The IDAT chunk stays in place with no bytes in it, unlike the dropped one, so the two cases
  // test different things.
  Bytes emptyIdat = edit(rgbaPng, [](std::vector<img::PngChunk>& chunks) {
    for (auto& c : chunks)
      if (c.type == "IDAT") c.data.clear();
  });
  Bytes badCrc = rgbaPng;
  // The offset is 8 signature bytes, 8 for the chunk's length and type, and 13 of data.
  badCrc[8 + 8 + 13] ^= 0x01;  // the IHDR's CRC

  const Bytes jpg = img::MakeJpegCase(img::JpegCases()[0], 16, 16);
  auto jpegSized = [&](unsigned w) {
    Bytes out = jpg;
    // After the frame marker come its length (2 bytes), the precision (1) and the height (2),
    // which puts the width at offsets 7 and 8. The height stays 16, as the expected message shows.
    const std::size_t sof = img::FindJpegMarker(out, 0xC0);
    out[sof + 7] = static_cast<std::uint8_t>(w >> 8);
    out[sof + 8] = static_cast<std::uint8_t>(w);
    return out;
  };
  // A progressive JPEG whose last scan repeats 600 times: each repeat is another full pass.
  Bytes manyScans = img::MakeJpegCase(img::JpegCases()[1], 16, 16);
  {
    std::size_t lastSos = 0;
    for (std::size_t at = img::FindJpegMarker(manyScans, 0xDA); at; at = img::FindJpegMarker(manyScans, 0xDA, at + 2))
      lastSos = at;
    ASSERT_NE(lastSos, 0u);
    // The last two bytes are the end marker, so the copy stops before them and each repeat is
    // inserted ahead of them. It has to be a separate copy, because inserting into manyScans
    // invalidates iterators into it.
    const Bytes scan(manyScans.begin() + static_cast<long>(lastSos), manyScans.end() - 2);
    for (int i = 0; i < 600; ++i) manyScans.insert(manyScans.end() - 2, scan.begin(), scan.end());
  }
  Bytes badHuffman = jpg;
  const std::size_t dht = img::FindJpegMarker(badHuffman, 0xC4);
  // The 16 code counts follow the marker, length and table id, at offset 5. Set to 255 each they
  // claim 16 * 255 = 4080 codes, far more than the 256 values a byte can name.
  for (int k = 0; k < 16; ++k) badHuffman[dht + 5 + static_cast<std::size_t>(k)] = 0xFF;

  const struct {
    const char* what;
    Bytes bytes;
    std::string reason;  // a fragment of the error
  } cases[] = {
      {"png palette image without its palette", drop(palettePng, "PLTE"), "does not decode"},
      {"png without image data", drop(rgbaPng, "IDAT"), "does not decode"},
      {"png with empty image data", emptyIdat, "does not decode"},
      {"png claiming the largest size with a few bytes", sized(8192, 8192), "does not decode"},
      {"png wider than the limit", sized(8193, 1), "image is 8193x1, larger than the limit of 8192"},
      {"png taller than its own format allows", sized(1, 0x80000000u), "does not decode"},
      {"png cut before its end chunk", drop(rgbaPng, "IEND"), "cut short"},
      {"png with a broken header checksum", badCrc, "does not decode"},
      {"jpeg behind a fill byte (FF FF D8)", Cat(Bytes{0xFF}, badHuffman), "not a PNG or JPEG"},
      {"jpeg with an oversized Huffman table", badHuffman, "Huffman"},
      {"jpeg cut in half", Bytes(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2)), "does not decode"},
      {"jpeg with no image", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "does not decode"},
      {"jpeg wider than the limit", jpegSized(8193), "image is 8193x16, larger than the limit of 8192"},
      {"jpeg with endless scans", manyScans, "more than 500 scans"},
  };
  for (const auto& c : cases) {
    // Starts with a known picture, so the checks below can tell that a refused load changed
    // neither the size nor the pixels.
    Texture2D t(2, 1, Color32{7, 8, 9, 10});
    std::string err;
    EXPECT_FALSE(t.LoadImage(c.bytes, &err)) << c.what;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(t.width(), 2) << c.what;
    EXPECT_EQ(t.GetPixel(1, 0), (Color32{7, 8, 9, 10})) << c.what;
  }
}

}  // namespace

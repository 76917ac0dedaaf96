/*
 * Checks that images and sounds survive encoding and decoding, and that bad input is refused with
 * a reason. The image tests encode a Texture2D to PNG or JPEG bytes, sometimes damage them, and
 * load them into a second texture, which must keep its old size and pixels when loading fails. The
 * sound tests take file bytes from the fixtures and decode them into an AudioClip, or fill a clip
 * directly through SetData and GetData. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include "IoFixtures.h"
#include "TestEngine.h"
#include "engine/io/AudioClip.h"
#include "engine/io/Sprite.h"
#include "engine/io/Texture2D.h"

using namespace engine;

namespace {

class MediaTest : public testing_support::EngineTest {};

TEST_F(MediaTest, PngRoundTripKeepsEveryPixel) {
  Texture2D t(3, 2, Color32{1, 2, 3, 4});
  // A corner pixel with four different channel values makes a flipped row or a swapped channel on
  // one side show up in the comparison.
  t.SetPixel(2, 1, Color32{200, 100, 50, 25});
  const Bytes png = t.EncodeToPNG();
  ASSERT_FALSE(png.empty());
  Texture2D back;
  std::string err;
  ASSERT_TRUE(back.LoadImage(png, &err)) << err;
  EXPECT_EQ(back.width(), 3);
  EXPECT_EQ(back.height(), 2);
  EXPECT_EQ(back.pixels(), t.pixels());
  EXPECT_EQ(back.GetPixel(2, 1), (Color32{200, 100, 50, 25}));
}

TEST_F(MediaTest, JpegRoundTripIsCloseAndOpaque) {
  Texture2D t(16, 16, Color32{120, 60, 200, 255});
  const Bytes jpg = t.EncodeToJPG(95);
  ASSERT_GT(jpg.size(), 2u);
  // FF D8 is the marker that starts every JPEG; the size check above keeps these two reads in
  // bounds.
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  Texture2D back;
  ASSERT_TRUE(back.LoadImage(jpg));
  const Color32 c = back.GetPixel(8, 8);
  // JPEG is lossy, so each colour may drift by up to 6 levels. It stores no alpha, so the decoder
  // has to supply 255.
  EXPECT_NEAR(c.r, 120, 6);
  EXPECT_NEAR(c.g, 60, 6);
  EXPECT_NEAR(c.b, 200, 6);
  EXPECT_EQ(c.a, 255);
}

TEST_F(MediaTest, BadImageBytesFailAndLeaveTextureAsItWas) {
  Bytes png = io_fixtures::MakePng(4, 4);
  Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // A PNG header that claims 100000 x 100000 pixels.
  Bytes huge = png;
  const std::uint32_t side = 100000;
  for (int i = 0; i < 4; ++i) {
    // A PNG has an 8-byte signature, then a 4-byte length and a 4-byte type, which puts the width
    // at byte 16 and the height at 20, high byte first: 100000 is written as 00 01 86 A0.
    huge[16 + i] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
    huge[20 + i] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
  }
  const std::string text = "{\"this is\": \"text, not an image\"}";
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"text", Bytes(text.begin(), text.end())},
      {"truncated png", truncated},
      {"forged size", huge},
  };
  for (const auto& c : cases) {
    Texture2D t(2, 2, Color32{9, 9, 9, 9});
    std::string err;
    EXPECT_FALSE(t.LoadImage(c.bytes, &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
    EXPECT_EQ(t.width(), 2) << c.what;
    EXPECT_EQ(t.GetPixel(1, 1), (Color32{9, 9, 9, 9})) << c.what;
    EXPECT_EQ(Texture2D::Decode(c.bytes), nullptr) << c.what;
  }
}

// A JPEG whose Huffman table claims more than 256 symbols would make the decoder write past
// its table; it must be refused instead.
TEST_F(MediaTest, JpegWithOversizedHuffmanTableIsRefused) {
  Bytes jpg = Texture2D(8, 8, Color32{50, 60, 70, 255}).EncodeToJPG();
  std::size_t dht = 0;
  // The search starts after the two-byte start marker, so a result of 0 can only mean that no
  // table marker (FF C4) was found.
  for (std::size_t i = 2; i + 1 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC4) {
      dht = i;
      break;
    }
  ASSERT_NE(dht, 0u);
  // The marker, a 2-byte length and one table id byte take 5 bytes; the 16 symbol counts, one for
  // each code length, follow.
  for (int k = 0; k < 16; ++k) jpg[dht + 5 + k] = 0xFF;  // 16 x 255 symbols
  Texture2D t(1, 1);
  std::string err;
  EXPECT_FALSE(t.LoadImage(jpg, &err));
  EXPECT_NE(err.find("Huffman"), std::string::npos) << err;
  EXPECT_EQ(t.width(), 1);
}

TEST_F(MediaTest, PixelAccessOutsideTheTextureIsHarmless) {
  Texture2D t(2, 2);
  t.SetPixel(-1, 0, Color32{1, 1, 1, 1});
  t.SetPixel(2, 0, Color32{1, 1, 1, 1});
  // Reads outside give transparent black, while an untouched pixel is opaque white, so the two
  // cannot be confused.
  EXPECT_EQ(t.GetPixel(5, 5), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(t.GetPixel(1, 1), (Color32{255, 255, 255, 255}));
  EXPECT_TRUE(Texture2D(0, 0).EncodeToPNG().empty());
  // The pixel vector is handed out whole; one cut short by a caller is never read past.
  t.pixels().resize(6);
  // At four bytes a pixel, 2 x 2 needs 16 bytes; with 6 left, pixel (1, 1) is no longer whole and
  // reads as if it lay outside.
  EXPECT_EQ(t.GetPixel(1, 1), (Color32{0, 0, 0, 0}));
  t.SetPixel(1, 1, Color32{1, 1, 1, 1});
  EXPECT_TRUE(t.EncodeToPNG().empty());
  EXPECT_TRUE(t.EncodeToJPG().empty());
}

TEST_F(MediaTest, SpriteSharesItsTexture) {
  auto tex = std::make_shared<Texture2D>(8, 4);
  tex->name = "livery";
  auto whole = Sprite::Create(tex);
  EXPECT_EQ(whole->texture().get(), tex.get());
  EXPECT_EQ(whole->rect(), (Rect{0, 0, 8, 4}));
  EXPECT_EQ(whole->name, "livery");
}

TEST_F(MediaTest, SoundFormatsDecode) {
  const struct {
    int format;
    const char* what;
  } cases[] = {{SF_FORMAT_WAV, "wav"}, {SF_FORMAT_OGG, "ogg"}, {SF_FORMAT_FLAC, "flac"}};
  for (const auto& c : cases) {
    const Bytes bytes = io_fixtures::MakeSound(c.format, 2205, 2, 22050, dataDir() / "tone");
    ASSERT_FALSE(bytes.empty()) << c.what;
    std::string err;
    auto clip = AudioClip::Decode(bytes, "tone", &err);
    ASSERT_NE(clip, nullptr) << c.what << ": " << err;
    EXPECT_EQ(clip->name, "tone");
    EXPECT_EQ(clip->channels(), 2) << c.what;
    EXPECT_EQ(clip->frequency(), 22050) << c.what;
    EXPECT_EQ(clip->samples(), 2205) << c.what;
    EXPECT_NEAR(clip->length(), 0.1f, 1e-4f) << c.what;
    EXPECT_EQ(clip->data().size(), 4410u) << c.what;
    // Frame 20 of the sine, both channels.
    EXPECT_NEAR(clip->data()[40], 0.5f * std::sin(1.0f), 0.02f) << c.what;
  }
}

TEST_F(MediaTest, SoundThatDoesNotDecodeIsRefused) {
  // The 20-byte cut below keeps the 12-byte RIFF header and one 8-byte chunk header, but no
  // samples.
  const Bytes wav = io_fixtures::MakeWav(100, 1, 8000, dataDir() / "t.wav");
  const std::string text = "RIFF but not really a wave file";
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"text", Bytes(text.begin(), text.end())},
      {"header only", Bytes(wav.begin(), wav.begin() + 20)},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(AudioClip::Decode(c.bytes, "x", &err), nullptr) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
}

TEST_F(MediaTest, SynthesisedClipSetAndGetData) {
  auto clip = AudioClip::Create("beep", 4, 2, 8000);
  EXPECT_EQ(clip->samples(), 4);
  EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000);
  const float in[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  EXPECT_TRUE(clip->SetData(in, 2));  // frames 2..3; the last pair runs past the end
  float out[6];
  // Six floats are frames 1 to 3: frame 1 was never set and is silent, then come the two pairs
  // that fitted.
  EXPECT_TRUE(clip->GetData(out, 1));
  const float expected[] = {0, 0, 0.1f, 0.2f, 0.3f, 0.4f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  // Only frame 3 is left to read. out[2] still held 0.1 from the read before, so the zero below
  // proves that silence is written and not merely skipped.
  EXPECT_TRUE(clip->GetData(out, 3));
  EXPECT_FLOAT_EQ(out[2], 0.0f);  // past the end reads silence
  EXPECT_FALSE(clip->SetData(in, 5));
  EXPECT_FALSE(clip->GetData(out, -1));
}

}  // namespace

// Seeded mutations of a valid bundle: every one must open or fail with a reason, never crash,
// hang or hand out a broken asset. Run under the sanitizers in the debug build.
#include <gtest/gtest.h>

#include <random>
#include <sndfile.h>

#include "ImageFixtures.h"
#include "IoFixtures.h"
#include "TestEngine.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/BundleWriter.h"

using namespace engine;
namespace fx = io_fixtures;

namespace {

class BundleFuzz : public testing_support::EngineTest {};

Bytes Mutate(const Bytes& in, std::mt19937& rng) {
  Bytes out = in;
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int ops = 1 + static_cast<int>(pick(4));
  for (int i = 0; i < ops && !out.empty(); ++i) {
    switch (pick(6)) {
      case 0: out[pick(out.size())] ^= static_cast<std::uint8_t>(1u << pick(8)); break;  // flip a bit
      case 1: out[pick(out.size())] = static_cast<std::uint8_t>(pick(256)); break;        // overwrite a byte
      case 2: out.resize(pick(out.size())); break;                                        // truncate
      case 3: {                                                                           // insert junk
        const std::size_t at = pick(out.size());
        Bytes junk(1 + pick(16));
        for (auto& b : junk) b = static_cast<std::uint8_t>(pick(256));
        out.insert(out.begin() + static_cast<long>(at), junk.begin(), junk.end());
        break;
      }
      case 4: {  // a 32-bit field set to an extreme (sizes and offsets in headers)
        if (out.size() < 4) break;
        const std::size_t at = pick(out.size() - 3);
        const std::uint32_t v = pick(2) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
        for (int k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
        break;
      }
      default: {  // remove a run
        const std::size_t at = pick(out.size());
        const std::size_t len = std::min(out.size() - at, 1 + pick(32));
        out.erase(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + len));
        break;
      }
    }
  }
  return out;
}

void ExpectSane(const AssetBundle& b) {
  for (const auto& e : b.entries()) {
    if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(&e.asset)) {
      ASSERT_TRUE(*t);
      EXPECT_EQ((*t)->pixels().size(), static_cast<std::size_t>((*t)->width()) * (*t)->height() * 4);
    }
    if (auto* c = std::get_if<std::shared_ptr<AudioClip>>(&e.asset)) {
      ASSERT_TRUE(*c);
      EXPECT_EQ((*c)->data().size(), static_cast<std::size_t>((*c)->samples()) * (*c)->channels());
    }
  }
}

TEST_F(BundleFuzz, MutatedBundlesOpenOrFailCleanly) {
  std::string err;
  const std::vector<BundleItem> items = {
      {"LocoHorn", AssetKind::Text, "LocoHorn.json", Bytes{'{', '}'}},
      {"livery", AssetKind::Texture, "livery.png", fx::MakePng(6, 5)},
      {"photo", AssetKind::Texture, "photo.jpg", Texture2D(9, 7, Color32{1, 2, 3, 255}).EncodeToJPG()},
      {"horn", AssetKind::Audio, "horn.wav", fx::MakeWav(300, 2, 8000, dataDir() / "s.wav")},
      {"loop", AssetKind::Audio, "loop.ogg", fx::MakeSound(SF_FORMAT_OGG, 400, 1, 8000, dataDir() / "s.ogg")}};
  const Bytes seed = BuildBundle(items, &err);
  ASSERT_FALSE(seed.empty()) << err;
  ASSERT_NE(AssetBundle::Parse(seed, BundleLimits{}, &err), nullptr) << err;

  std::mt19937 rng(42);
  int opened = 0, refused = 0;
  for (int i = 0; i < 400; ++i) {
    const Bytes input = Mutate(seed, rng);
    std::string why;
    auto bundle = AssetBundle::Parse(input, BundleLimits{}, &why);
    if (bundle) {
      ++opened;
      ExpectSane(*bundle);
    } else {
      ++refused;
      EXPECT_FALSE(why.empty()) << "mutation " << i;
    }
  }
  EXPECT_GT(refused, 0);
  std::cout << "mutated bundles: " << opened << " opened, " << refused << " refused\n";

  // Whole archives with damaged assets inside (checksums intact): the decoders meet the junk.
  int decodedAssets = 0, refusedAssets = 0;
  for (int i = 0; i < 300; ++i) {
    auto damaged = items;
    auto& victim = damaged[1 + static_cast<std::size_t>(i) % (damaged.size() - 1)];
    victim.data = Mutate(victim.data, rng);
    const Bytes archive = BuildBundle(damaged);
    ASSERT_FALSE(archive.empty());
    std::string why;
    auto bundle = AssetBundle::Parse(archive, BundleLimits{}, &why);
    if (bundle) {
      ++decodedAssets;
      ExpectSane(*bundle);
    } else {
      ++refusedAssets;
      EXPECT_NE(why.find("does not decode"), std::string::npos) << "asset mutation " << i << ": " << why;
    }
  }
  std::cout << "damaged assets: " << decodedAssets << " decoded, " << refusedAssets << " refused\n";

  // A few through the asynchronous path as well, which also delivers and logs.
  for (int i = 0; i < 20; ++i) {
    std::string name = "m";  // appended, not "m" + ...: GCC 12 warns wrongly on that here
    name += std::to_string(i) + ".bundle";
    const auto path = dataDir() / name;
    fx::WriteFile(path, Mutate(seed, rng));
    auto req = AssetBundle::LoadFromFileAsync(path.string());
    ASSERT_TRUE(fx::StepUntil([&] { Step(); }, [&] { return req->IsDone(); }));
    EXPECT_TRUE(req->assetBundle() || !req->error().empty());
    if (req->assetBundle()) req->assetBundle()->Unload(true);
  }
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

// Seeded mutations of real PNG and JPEG files in every layout the decoders handle. A file
// either decodes to a whole image within the size limit or is refused with a reason, leaving
// the texture as it was. Run under the sanitizers in the debug build.
TEST(ImageFuzz, MutatedImagesDecodeOrFailCleanly) {
  namespace img = image_fixtures;
  std::vector<std::pair<std::string, Bytes>> seeds;
  for (const auto& c : img::PngCases()) seeds.emplace_back(c.what, img::MakePngCase(c, 11, 9));
  for (const auto& c : img::JpegCases()) seeds.emplace_back(c.what, img::MakeJpegCase(c, 24, 17));
  std::mt19937 rng(7);
  const Color32 before{1, 2, 3, 4};
  int decoded = 0, refused = 0;
  for (const auto& [what, seed] : seeds) {
    ASSERT_TRUE(Texture2D().LoadImage(seed)) << what;
    for (int i = 0; i < 250; ++i) {
      Bytes input = Mutate(seed, rng);
      // Half the PNGs get their checksums mended, so that the damage reaches the decoder.
      if (seed[0] == 0x89 && i % 2 == 0) img::FixPngCrcs(input);
      Texture2D t(1, 1, before);
      std::string why;
      if (t.LoadImage(input, &why)) {
        ++decoded;
        EXPECT_GT(t.width(), 0) << what << " #" << i;
        EXPECT_LE(t.width(), Texture2D::kMaxDimension) << what << " #" << i;
        EXPECT_LE(t.height(), Texture2D::kMaxDimension) << what << " #" << i;
        EXPECT_EQ(t.pixels().size(), static_cast<std::size_t>(t.width()) * t.height() * 4) << what << " #" << i;
      } else {
        ++refused;
        EXPECT_FALSE(why.empty()) << what << " #" << i;
        EXPECT_EQ(t.width(), 1) << what << " #" << i;
        EXPECT_EQ(t.GetPixel(0, 0), before) << what << " #" << i;
      }
    }
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
  std::cout << "mutated images: " << decoded << " decoded, " << refused << " refused\n";
}

}  // namespace

// The pictures of the sample store, drawn by code: livery textures for the material slots
// (albedo, normal map, height), thumbnails and the promotion banner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Texture2D.h"

namespace contentgen {

// "#RRGGBB" or "RRGGBB"; nullopt otherwise.
std::optional<engine::Color32> ParseColour(const std::string& text);

struct LiveryLook {
  engine::Color32 body, stripe, accent, second;
  std::string pattern;  // "stripes", "band" or "chevron"
};

constexpr int kTextureWidth = 256, kTextureHeight = 128;

// The body's albedo: the body colour with the pattern; panel seams every 32 pixels.
engine::Texture2D BodyAlbedo(const LiveryLook& look);
// A tangent-space normal map of the same panels (flat is 128,128,255).
engine::Texture2D BodyNormal();
// A height map of the same panels (white is high).
engine::Texture2D BodyHeight();
// The second material (roof, interior or underframe): its colour with ribs.
engine::Texture2D SecondPart(engine::Color32 colour);

constexpr int kThumbWidth = 256, kThumbHeight = 144;

// A side view of a locomotive (or a coach) in the livery, over a sky.
engine::Texture2D LiveryThumbnail(const LiveryLook& look, bool locomotive);
// Sound items: the waveform of the given tones (horn), sleepers and rails (track sound), or a
// row of station dots (announcements), in `colour`.
engine::Texture2D WaveThumbnail(const std::vector<double>& tonesHz, engine::Color32 colour);
engine::Texture2D TrackThumbnail(engine::Color32 colour, int joints);
engine::Texture2D StationsThumbnail(engine::Color32 colour, int stations);

struct BannerLook {
  int width = 800, height = 400;
  engine::Color32 sky, ground, rain, accent;
};
// A train under rain on the promotion's colours, with the promoted liveries on the train.
engine::Texture2D PromotionBanner(const BannerLook& banner, const LiveryLook& loco, const LiveryLook& coach);

}  // namespace contentgen

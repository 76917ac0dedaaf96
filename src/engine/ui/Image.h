// Image: a sprite drawn in a rectangle, optionally filled only in part (progress bars, radial
// timers). RawImage: a texture drawn as is.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0..1 of the image shown when type is Filled. Values outside are clamped.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  bool preserveAspect = false;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine

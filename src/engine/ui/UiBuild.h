// The UI-building kit: one call per widget for every scene and template builder.
//
// Every maker takes the same four things in the same order:
//   name, parent, where (a Layout), what (the widget's options)
// and the options are small structs read at the call site with designated initialisers:
//
//   ui::MakeButton("PlayButton", home, {.anchor = ui::kBottom, .pos = {0, 120}, .size = {420, 110}},
//                  {.caption = "Play", .color = kPrimary, .onClick = ui::Call(menu, &Menu::Play)});
//
// Layout is in canvas units of the 1920x1080 reference canvas. The makers only build scene
// data: components are added to an object still under construction (or, at run time, awoken as
// AddComponent does). Each maker adds its components and children in a fixed order, stated
// beside it, because scripts press controls by path and the draw order follows creation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Canvas;
class RawImage;
class Sprite;
class Texture2D;
class Toggle;
}  // namespace engine

namespace engine::ui {

// --- Anchor points of a parent (x right, y up, 0..1) ---
inline constexpr Vector2 kCentre{0.5f, 0.5f};
inline constexpr Vector2 kTop{0.5f, 1};
inline constexpr Vector2 kBottom{0.5f, 0};
inline constexpr Vector2 kLeft{0, 0.5f};
inline constexpr Vector2 kRight{1, 0.5f};
inline constexpr Vector2 kTopLeft{0, 1};
inline constexpr Vector2 kTopRight{1, 1};
inline constexpr Vector2 kBottomLeft{0, 0};
inline constexpr Vector2 kBottomRight{1, 0};

// Where a UI object sits in its parent's rectangle.
struct Layout {
  Vector2 anchor = kCentre;   // anchor point in the parent (anchorMin = anchorMax)
  Vector2 pivot = kCentre;    // the point of the object's own rectangle that `pos` places
  Vector2 pos{0, 0};          // the pivot's offset from the anchor point
  Vector2 size{100, 100};     // width and height
  bool stretch = false;       // spans the whole parent instead: anchor, pos and size are ignored
};

// The parent of a new UI object: a GameObject or a Transform; null makes a root object.
class Parent {
 public:
  Parent(std::nullptr_t) {}                                                       // NOLINT: implicit
  Parent(Transform* t) : transform_(t) {}                                         // NOLINT: implicit
  Parent(GameObject* go) : transform_(go ? go->transform() : nullptr) {}          // NOLINT: implicit
  Transform* transform() const { return transform_; }

 private:
  Transform* transform_ = nullptr;
};

struct CanvasOptions {
  int sortingOrder = 0;   // root canvases stack by it, higher on top
  bool raycaster = true;  // a GraphicRaycaster, so its controls can be pressed
};

struct ImageOptions {
  Color color = Color::white();
  bool raycastTarget = true;  // off: presses pass through to what lies below
  std::shared_ptr<Sprite> sprite;
};

struct RawImageOptions {
  std::shared_ptr<Texture2D> texture;
  Color color = Color::white();
  bool raycastTarget = true;
};

struct LabelOptions {
  std::string text;
  float fontSize = 36;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  // Labels never swallow presses meant for the control below them.
  bool raycastTarget = false;
};

struct ButtonOptions {
  std::string caption;
  Color color = Color::white();  // of the button's image
  float fontSize = 30;           // of the caption
  Color captionColor = Color::white();
  std::shared_ptr<Sprite> sprite;
  bool interactable = true;
  std::function<void()> onClick;  // bound as a persistent listener when set
};

struct SliderOptions {
  float min = 0;
  float max = 1;
  std::optional<float> value;  // the starting value, set without notifying; else the minimum
  bool wholeNumbers = false;
  Slider::Direction direction = Slider::Direction::LeftToRight;
  Color background{0.1f, 0.1f, 0.12f, 0.8f};
  Color fill{0.2f, 0.7f, 0.3f, 1};
  bool handle = true;  // a handle placed at the value, over the fill
  Color handleColor = Color::white();
  std::function<void(float)> onValueChanged;  // bound as a persistent listener when set
};

struct ToggleOptions {
  std::string caption;
  Color color = Color::white();  // of the toggle's image
  float fontSize = 30;
  Color captionColor = Color::white();
  bool isOn = false;  // the starting state, set without notifying
  // A "Checkmark" image shown while on; without it only the state says which way it is.
  bool checkmark = false;
  Color checkmarkColor = Color::white();
  std::function<void(bool)> onValueChanged;  // bound as a persistent listener when set
};

// --- Makers ---

// A root object with a Canvas, then its GraphicRaycaster.
GameObject* MakeCanvas(const std::string& name, const CanvasOptions& options = {});

// An empty rectangle (a group, a container to lay out into).
GameObject* MakeRect(const std::string& name, Parent parent, const Layout& layout = {});

// A rectangle with an Image (a panel, a backdrop, an icon).
Image* MakeImage(const std::string& name, Parent parent, const Layout& layout = {}, const ImageOptions& options = {});

// A rectangle with a RawImage showing a whole texture.
RawImage* MakeRawImage(const std::string& name, Parent parent, const Layout& layout = {},
                       const RawImageOptions& options = {});

// A rectangle with a Text.
Text* MakeLabel(const std::string& name, Parent parent, const Layout& layout = {}, const LabelOptions& options = {});

// An Image, then a Button tinting it, then the caption: a child "Text" label over the whole
// button (its size, or stretched with a stretched button), made even when the caption is empty
// so code can set it later (CaptionOf).
Button* MakeButton(const std::string& name, Parent parent, const Layout& layout, const ButtonOptions& options = {});

// The background Image, then the Slider, then children "Fill" (an Image the slider stretches
// along its axis) and, with a handle, "Handle" (an Image placed at the value).
Slider* MakeSlider(const std::string& name, Parent parent, const Layout& layout, const SliderOptions& options = {});

// An Image, then a Toggle tinting it, then the caption: a child "Text" label over the whole
// toggle, then, when asked for, the "Checkmark" image.
Toggle* MakeToggle(const std::string& name, Parent parent, const Layout& layout, const ToggleOptions& options = {});

// --- Helpers ---

// The RectTransform of a UI object (one made by these makers or with CreateWith<RectTransform>).
RectTransform* RectOf(GameObject* go);
// Places an existing UI object as `layout` says.
void Place(RectTransform* rect, const Layout& layout);
// The caption of a button or toggle made by this kit (its "Text" child); null when it has none.
Text* CaptionOf(const Component* control);
// The images a slider made by this kit draws, in drawing order: background, fill, handle (the
// ones it has).
std::vector<Image*> ImagesOf(const Slider* slider);

// A scene-event listener that calls `method` on `target` while the target lives and does
// nothing once it is destroyed; it ignores the event's arguments, so it fits onClick,
// onValueChanged and the rest alike.
template <class T, class Method>
auto Call(T* target, Method method) {
  return [ref = Ref<T>(target), method](auto&&...) {
    if (T* t = ref.get()) std::invoke(method, t);
  };
}

}  // namespace engine::ui

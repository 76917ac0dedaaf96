/*
 * Builds widgets from a rectangle plus components. Each maker except MakeCanvas reaches MakeRect,
 * which creates the object under its parent and has Place lay it out; buttons, sliders and toggles
 * then sit on the same object as the image they tint. Their parts follow as children: CaptionOf
 * finds the caption by its name, while ImagesOf follows the slider's own references. Starting
 * values are set before the caller's listener is attached, so building a widget does not call it.
 */
#include "engine/ui/UiBuild.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

namespace {

bool IsHorizontal(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}

// The caption child of a button or toggle: over the whole control, never hit by presses.
Text* MakeCaption(GameObject* control, const Layout& controlLayout, const std::string& text, float fontSize,
                  Color color) {
  // Copies only the size, not the position, which is already applied to the control and would
  // shift the caption a second time. A 420 by 110 button gets a centred caption of 420 by 110.
  Layout over = controlLayout.stretch ? Layout{.stretch = true} : Layout{.size = controlLayout.size};
  return MakeLabel("Text", control, over, {.text = text, .fontSize = fontSize, .color = color});
}

// Gives null for an empty reference, so callers can pass optional parts such as a missing handle.
template <class T>
T* ComponentOf(const Ref<RectTransform>& rect) {
  RectTransform* r = rect.get();
  return r ? r->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// The cast gives null for an object with a plain Transform, and Place accepts that null and does
// nothing.
RectTransform* RectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr; }

void Place(RectTransform* rect, const Layout& layout) {
  if (!rect) return;
  if (layout.stretch) {
    // The pivot still counts for a stretched object, unlike the anchor, position and size.
    rect->SetPivot(layout.pivot);
    rect->Stretch();
    return;
  }
  // With both anchors on one point the parent's size adds nothing, so the size delta set below is
  // the full width and height.
  rect->SetAnchors(layout.anchor, layout.anchor);
  rect->SetPivot(layout.pivot);
  rect->SetSizeDelta(layout.size);
  rect->SetAnchoredPosition(layout.pos);
}

GameObject* MakeCanvas(const std::string& name, const CanvasOptions& options) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name);
  go->AddComponent<Canvas>()->sortingOrder = options.sortingOrder;
  if (options.raycaster) go->AddComponent<GraphicRaycaster>();
  return go;
}

GameObject* MakeRect(const std::string& name, Parent parent, const Layout& layout) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent.transform());
  Place(RectOf(go), layout);
  return go;
}

Image* MakeImage(const std::string& name, Parent parent, const Layout& layout, const ImageOptions& options) {
  auto* image = MakeRect(name, parent, layout)->AddComponent<Image>();
  image->color = options.color;
  image->raycastTarget = options.raycastTarget;
  image->sprite = options.sprite;
  return image;
}

RawImage* MakeRawImage(const std::string& name, Parent parent, const Layout& layout, const RawImageOptions& options) {
  auto* image = MakeRect(name, parent, layout)->AddComponent<RawImage>();
  image->texture = options.texture;
  image->color = options.color;
  image->raycastTarget = options.raycastTarget;
  return image;
}

Text* MakeLabel(const std::string& name, Parent parent, const Layout& layout, const LabelOptions& options) {
  auto* label = MakeRect(name, parent, layout)->AddComponent<Text>();
  label->text = options.text;
  label->fontSize = options.fontSize;
  label->color = options.color;
  label->alignment = options.alignment;
  label->fontStyle = options.fontStyle;
  label->raycastTarget = options.raycastTarget;
  return label;
}

Button* MakeButton(const std::string& name, Parent parent, const Layout& layout, const ButtonOptions& options) {
  // Leaves raycastTarget at its default of true: this image is what catches the presses for the
  // button.
  Image* image = MakeImage(name, parent, layout, {.color = options.color, .sprite = options.sprite});
  GameObject* go = image->gameObject();
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  button->interactable = options.interactable;
  // An empty std::function throws when called, so it is bound only when set.
  if (options.onClick) button->onClick.AddPersistentListener(options.onClick);
  MakeCaption(go, layout, options.caption, options.fontSize, options.captionColor);
  return button;
}

Slider* MakeSlider(const std::string& name, Parent parent, const Layout& layout, const SliderOptions& options) {
  Image* background = MakeImage(name, parent, layout, {.color = options.background});
  GameObject* go = background->gameObject();
  auto* slider = go->AddComponent<Slider>();
  slider->direction = options.direction;
  // Rounding and limits must be in place before the value. Set first, a value of 50 meant for
  // 0..100 would be cut to 1 by the default range 0..1.
  if (options.wholeNumbers) slider->SetWholeNumbers(true);
  slider->SetMinValue(options.min);
  slider->SetMaxValue(options.max);
  // Tests whether a value was given, not whether it is non-zero, so an explicit 0 is applied too.
  if (options.value) slider->SetValueWithoutNotify(*options.value);
  slider->targetGraphic = background;

  // The fill and the handle are drawn over the background and hit like it. The slider stretches
  // the fill's anchors along its axis, so the fill adds no size of its own there; across it, the
  // parts take the layout's size.
  const bool horizontal = IsHorizontal(options.direction);
  const Vector2 size = layout.size;
  // For a 400 by 30 slider at a quarter of its range, the anchors alone make the fill 100 wide and
  // the size adds only the height of 30. It is created before the handle so that the handle draws
  // over it.
  Image* fill = MakeImage("Fill", go, {.size = horizontal ? Vector2{0, size.y} : Vector2{size.x, 0}},
                          {.color = options.fill});
  slider->fillRect = fill->rectTransform();
  if (options.handle) {
    // The handle is 40 long along the axis and 20 larger across it: on a slider 30 high it is 50
    // high and stands out by 10 on either side.
    Image* handle = MakeImage("Handle", go, {.size = horizontal ? Vector2{40, size.y + 20} : Vector2{size.x + 20, 40}},
                              {.color = options.handleColor});
    slider->handleRect = handle->rectTransform();
  }
  if (options.onValueChanged) slider->onValueChanged.AddPersistentListener(options.onValueChanged);
  return slider;
}

Toggle* MakeToggle(const std::string& name, Parent parent, const Layout& layout, const ToggleOptions& options) {
  Image* image = MakeImage(name, parent, layout, {.color = options.color});
  GameObject* go = image->gameObject();
  auto* toggle = go->AddComponent<Toggle>();
  toggle->targetGraphic = image;
  toggle->SetIsOnWithoutNotify(options.isOn);
  if (options.onValueChanged) toggle->onValueChanged.AddPersistentListener(options.onValueChanged);
  MakeCaption(go, layout, options.caption, options.fontSize, options.captionColor);
  if (options.checkmark) {
    // At the leading edge, a square of the toggle's height, drawn over the caption.
    const float side = layout.stretch ? 40.0f : layout.size.y * 0.6f;
    // The position places the mark's centre, one side length in from the left edge. A toggle 100
    // high gives a side of 60, so the mark covers 30 to 90. A stretched toggle ignores its layout
    // size, hence the fixed 40. With raycasts off, clicks on the mark reach the toggle.
    Image* mark = MakeImage("Checkmark", go, {.anchor = kLeft, .pos = {side, 0}, .size = {side, side}},
                            {.color = options.checkmarkColor, .raycastTarget = false});
    toggle->graphic = mark;
    // The toggle had no graphic yet when its starting state was set, so the mark has to be matched
    // to it here.
    mark->SetEnabled(options.isOn);
  }
  return toggle;
}

Text* CaptionOf(const Component* control) {
  if (!control) return nullptr;
  // Relies on the child name given by MakeCaption; a renamed caption is no longer found.
  Transform* caption = control->transform()->Find("Text");
  return caption ? caption->gameObject()->GetComponent<Text>() : nullptr;
}

std::vector<Image*> ImagesOf(const Slider* slider) {
  std::vector<Image*> images;
  if (!slider) return images;
  // The tinted graphic may be of another kind, so it is listed only if it is an Image. A slider
  // built without a handle yields two images.
  if (auto* background = dynamic_cast<Image*>(slider->targetGraphic.get())) images.push_back(background);
  if (Image* fill = ComponentOf<Image>(slider->fillRect)) images.push_back(fill);
  if (Image* handle = ComponentOf<Image>(slider->handleRect)) images.push_back(handle);
  return images;
}

}  // namespace engine::ui

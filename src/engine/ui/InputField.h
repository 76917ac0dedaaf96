// InputField: a one-line text box. A click focuses it; while focused, front ends (or tests)
// type into it with AppendText, Backspace and Submit. The content type filters what is
// typed; characterLimit (0: none) counts characters, not bytes. onValueChanged fires on every
// change, also when code sets the text; onEndEdit fires when the field loses focus or submits.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

  SceneEvent<std::string> onValueChanged;
  SceneEvent<std::string> onEndEdit;
  SceneEvent<std::string> onSubmit;
  // Shows the text (stars for passwords and pins).
  Ref<Text> textComponent;
  // Shown while the text is empty.
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;
  bool readOnly = false;

  const std::string& text() const { return text_; }
  // Applies the limit; fires onValueChanged when the text changes.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Loses focus and fires onEndEdit.
  void DeactivateInputField();
  // The focused field of this run, or null.
  static InputField* Focused();

  // --- Typing (into the focused field only) ---
  // Adds what the content type allows of `typed`, up to the limit.
  void AppendText(std::string_view typed);
  void Backspace();
  // Fires onSubmit and onEndEdit and loses focus.
  void Submit();

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override { UpdateLabel(); }
  void OnDisable() override;

 private:
  bool Accepts(char32_t c, const std::string& current) const;
  void Set(std::string value, bool notify);
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine

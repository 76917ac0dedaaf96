/*
 * Edits one line of UTF-8 text and tracks the focused field in one shared reference. AppendText
 * and Backspace need focus and a writable field, while SetText works without either. They all end
 * in Set, which applies the character limit, refreshes the label and then notifies. Accepts
 * filters typed input only, so text set by code may hold characters the content type refuses.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"

namespace engine {

namespace {
Ref<InputField>& FocusedRef() {
  static Ref<InputField> f;
  return f;
}

// Byte length of a UTF-8 character by its lead byte: 0xC3 gives 2, 0xE2 gives 3. A stray
// continuation byte counts as 1, so loops stepping by this always advance.
size_t CharLen(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

int CountChars(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += CharLen(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

// `cur` is the text built so far: typing "-1.5.2" into an empty decimal field leaves "-1.52".
bool InputField::Accepts(char32_t c, const std::string& cur) const {
  if (c == '\n' || c == '\r') return false;  // one line
  switch (contentType) {
    case ContentType::IntegerNumber: return IsDigit(c) || (c == '-' && cur.empty());
    case ContentType::DecimalNumber:
      return IsDigit(c) || (c == '-' && cur.empty()) || (c == '.' && cur.find('.') == std::string::npos);
    case ContentType::Pin: return IsDigit(c);
    case ContentType::Alphanumeric: return IsDigit(c) || IsAsciiLetter(c);
    case ContentType::EmailAddress: return c > ' ' && c != 0x7F;
    default: return c >= ' ' && c != 0x7F;
  }
}

void InputField::Set(std::string value, bool notify) {
  if (characterLimit > 0 && CountChars(value) > characterLimit) {
    // Cuts between characters, not bytes. The min covers a last character whose lead byte promises
    // more bytes than follow.
    size_t i = 0;
    for (int n = 0; n < characterLimit && i < value.size(); ++n) i += CharLen(static_cast<unsigned char>(value[i]));
    value.resize(std::min(i, value.size()));
  }
  // Compared after the cut, so typing at the end of a full field notifies nobody.
  if (value == text_) return;
  text_ = std::move(value);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) { Set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::UpdateLabel() {
  if (textComponent) {
    bool hidden = contentType == ContentType::Password || contentType == ContentType::Pin;
    textComponent->text = hidden ? std::string(static_cast<size_t>(CountChars(text_)), '*') : text_;
  }
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

InputField* InputField::Focused() { return FocusedRef().get(); }

void InputField::ActivateInputField() {
  if (!IsInteractable() || readOnly) return;
  InputField* other = Focused();
  if (other && other != this) other->DeactivateInputField();
  focused_ = true;
  FocusedRef() = this;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a listener calling this again returns at once.
  focused_ = false;
  if (Focused() == this) FocusedRef().reset();
  onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_ || readOnly) return;
  // Filters against a growing copy and sets it once, so a pasted string fires onValueChanged at
  // most once.
  std::string next = text_;
  for (size_t i = 0; i < typed.size();) {
    auto lead = static_cast<unsigned char>(typed[i]);
    size_t len = std::min(CharLen(lead), typed.size() - i);
    // Multi-byte characters are letters of other scripts: allowed where any text is.
    char32_t c = len == 1 ? static_cast<char32_t>(lead) : 0x100;
    if (Accepts(c, next)) next.append(typed.substr(i, len));
    i += len;
  }
  SetText(std::move(next));
}

void InputField::Backspace() {
  if (!focused_ || readOnly || text_.empty()) return;
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  SetText(text_.substr(0, i));
}

void InputField::Submit() {
  if (!focused_) return;
  // Listeners still see the field focused here; if one deactivates it, the next call does nothing.
  onSubmit.Invoke(text_);
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (focused_) DeactivateInputField();
}

}  // namespace engine

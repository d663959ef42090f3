/*
 * Sends each public TTextObject operation to the INI-style or blank-form code, chosen by TextStyle
 * at each call, so calls after New go to the style set when they are made.
 */
#include "textobject/Textobject.h"

#include "textobject/TextSize.h"

namespace quorrin {

TTextObject::TTextObject() = default;

int TTextObject::New(TOpenModes mode) {
  // Both styles start with no messages and no block starts; blank form always reports 0.
  messages_.clear();
  block_starts_.clear();
  if (TextStyle == IniStyle) return NewINI(mode);
  NewBlansh();
  return 0;
}

std::string TTextObject::Read() {
  return TextStyle == IniStyle ? ReadINI() : ReadBlansh();
}

void TTextObject::Write(const std::string& text, const char16_t* wide) {
  if (TextStyle == IniStyle)
    WriteINI(text, wide);
  else
    WriteBlansh(text);
}

// In INI style a rewrite simply writes the next block.
void TTextObject::Rewrite(const std::string& text, const char16_t* wide) {
  if (TextStyle == IniStyle)
    WriteINI(text, wide);
  else
    RewriteBlansh(text);
}

int TTextObject::GetSize() {
  return TextStyle == IniStyle ? GetIniSize() : GetBlanshSize();
}

void TTextObject::SetPosition(int position) {
  if (TextStyle == IniStyle)
    SetIniPos(position);
  else
    SetBlanshPos(position);
}

int TTextObject::GetPosition() {
  return TextStyle == IniStyle ? GetIniPos() : GetBlanshPos();
}

}  // namespace quorrin

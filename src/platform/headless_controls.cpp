#include "platform/headless_controls.h"

namespace zuvin {

namespace {
// Byte offset of character `chars` of a UTF-8 text, or its size.
std::size_t ByteOffset(const std::string& text, std::size_t chars) {
  std::size_t i = 0;
  while (i < text.size() && chars > 0) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}
}  // namespace

void HeadlessEditBox::SetText(std::string_view utf8) {
  text_.assign(utf8);
  sel_start_ = sel_end_ = 0;
  Changed();
}

void HeadlessEditBox::Select(std::size_t start, std::size_t end) {
  if (end < start) std::swap(start, end);
  sel_start_ = ByteOffset(text_, start);
  sel_end_ = ByteOffset(text_, end);
}

std::string HeadlessEditBox::SelectedText() const { return text_.substr(sel_start_, sel_end_ - sel_start_); }

void HeadlessEditBox::Copy() {
  if (sel_start_ == sel_end_) return;  // nothing selected: the clipboard keeps its text
  clipboard_.SetText(SelectedText());
}

void HeadlessEditBox::Cut() {
  if (sel_start_ == sel_end_) return;
  clipboard_.SetText(SelectedText());
  ReplaceSelection("");
}

void HeadlessEditBox::Paste() {
  std::optional<std::string> t = clipboard_.Text();
  if (!t || t->empty()) return;
  // A single-line box takes the clipboard's first line only.
  std::string_view v = *t;
  v = v.substr(0, v.find_first_of("\r\n"));
  ReplaceSelection(v);
}

void HeadlessEditBox::Type(std::string_view utf8) { ReplaceSelection(utf8); }

void HeadlessEditBox::Focus() {
  if (on_focus_) on_focus_();
}

void HeadlessEditBox::ReplaceSelection(std::string_view utf8) {
  text_.replace(sel_start_, sel_end_ - sel_start_, utf8);
  sel_start_ = sel_end_ = sel_start_ + utf8.size();
  Changed();
}

void HeadlessEditBox::Changed() {
  if (on_change_) on_change_();
}

void HeadlessComboBox::SetSelection(int index) {
  selection_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
}

void HeadlessComboBox::Choose(int index) {
  SetSelection(index);
  if (selection_ >= 0 && on_selendok_) on_selendok_();
}

void HeadlessListBox::Clear() {
  lines_.clear();
  selection_ = -1;
}

void HeadlessListBox::AddString(std::string_view utf8) {
  int at = SortedInsertIndex(lines_, utf8);
  lines_.insert(lines_.begin() + at, std::string(utf8));
  if (selection_ >= at) ++selection_;
}

std::string HeadlessListBox::Line(int index) const {
  if (index < 0 || index >= Count()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

void HeadlessListBox::SetSelection(int index) { selection_ = (index >= 0 && index < Count()) ? index : -1; }

void HeadlessListBox::DoubleClick(std::optional<int> line) {
  if (line) SetSelection(*line);
  if (on_dblclk_) on_dblclk_();
}

}  // namespace zuvin

// Headless controls: the state of each control held in memory, with the
// user's actions as operations, for the command-line tool and the tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace zuvin {

class MemoryClipboard : public Clipboard {
 public:
  std::optional<std::string> Text() const override { return text_; }
  void SetText(std::string_view utf8) override { text_ = std::string(utf8); }
  void Clear() { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

class HeadlessEditBox : public EditBox {
 public:
  explicit HeadlessEditBox(Clipboard& clipboard) : clipboard_(clipboard) {}

  std::string Text() const override { return text_; }
  bool TextEquals(std::string_view utf8) const override { return text_ == utf8; }
  // Sets the text and puts the caret at its start, with nothing selected.
  void SetText(std::string_view utf8) override;
  void Copy() override;
  void Cut() override;
  void Paste() override;
  void SetChangeHandler(Handler h) override { on_change_ = std::move(h); }
  void SetFocusHandler(Handler h) override { on_focus_ = std::move(h); }

  // The user's actions. Positions count characters, not bytes; they are
  // clamped to the text.
  void Select(std::size_t start, std::size_t end);
  void Type(std::string_view utf8);  // replaces the selection
  void Focus();
  std::string SelectedText() const;

 private:
  void ReplaceSelection(std::string_view utf8);
  void Changed();

  Clipboard& clipboard_;
  std::string text_;
  std::size_t sel_start_ = 0, sel_end_ = 0;  // byte offsets, at character starts
  Handler on_change_, on_focus_;
};

class HeadlessComboBox : public ComboBox {
 public:
  explicit HeadlessComboBox(std::vector<std::string> items) : items_(std::move(items)) {}
  int Selection() const override { return selection_; }
  void SetSelection(int index) override;
  void SetSelendokHandler(Handler h) override { on_selendok_ = std::move(h); }
  // The user picks an item.
  void Choose(int index);
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::vector<std::string> items_;
  int selection_ = -1;
  Handler on_selendok_;
};

class HeadlessListBox : public ListBox {
 public:
  void Clear() override;
  void AddString(std::string_view utf8) override;
  int Count() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int index) const override;
  int Selection() const override { return selection_; }
  void SetSelection(int index) override;
  void SetDblclkHandler(Handler h) override { on_dblclk_ = std::move(h); }
  // The user double-clicks (the line under the pointer becomes the
  // selection first, when one is given).
  void DoubleClick(std::optional<int> line = std::nullopt);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  int selection_ = -1;
  Handler on_dblclk_;
};

class HeadlessRadioSet : public RadioSet {
 public:
  int Checked() const override { return checked_; }
  void Check(int id) override { checked_ = id; }
  // The user clicks a button (they check themselves).
  void Click(int id) { checked_ = id; }

 private:
  int checked_ = 0;
};

class HeadlessStaticText : public StaticText {
 public:
  void SetText(std::string_view utf8) override { text_ = std::string(utf8); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace zuvin

// The conversion-method dialog's logic ("변환 방법 선택"): the five mode radio
// buttons and the direction combo box, preset with a mode and read back on
// OK. Its window belongs to the front end, which binds the two controls and
// runs it through a MethodDialogRunner.
#pragma once

#include <functional>

#include "engine/request.h"
#include "platform/controls.h"
#include "platform/headless_controls.h"

namespace zuvin {

class CConvertMethodDlg {
 public:
  // The mode the caller presets and the user chooses (on OK).
  ConversionMode m_nSelMode = ConversionMode::kGeneral;

  // Binds the dialog's controls: its radio set 1020 to 1024 and combo 1005.
  void DoDataExchange(RadioSet& radios, ComboBox& direction);
  // Shows m_nSelMode on the controls.
  bool OnInitDialog();
  // The user settled on a direction: radio 1024 is checked.
  void OnSelendokComboDirection();
  // "확인": reads the mode from the controls; ends with kOk.
  int OnOK();
  // "취소", Esc or the close box; ends with kCancel.
  int OnCancel();

 private:
  RadioSet* radios_ = nullptr;
  ComboBox* m_comboDirection = nullptr;
};

// Shows the dialog modally and returns ids::kOk or ids::kCancel.
class MethodDialogRunner {
 public:
  virtual ~MethodDialogRunner() = default;
  virtual int DoModal(CConvertMethodDlg& dlg) = 0;
};

// The dialog over headless controls. `user` acts on the shown dialog (clicks
// radio buttons, chooses a combo item) and answers true for "확인", false
// for "취소".
class HeadlessMethodDialog : public MethodDialogRunner {
 public:
  using User = std::function<bool(HeadlessRadioSet&, HeadlessComboBox&)>;
  explicit HeadlessMethodDialog(User user) : user_(std::move(user)) {}
  int DoModal(CConvertMethodDlg& dlg) override;
  int runs() const { return runs_; }

 private:
  User user_;
  int runs_ = 0;
};

}  // namespace zuvin

#include "workspace/method_dialog.h"

#include "workspace/ids.h"
#include "workspace/mode_controls.h"

namespace zuvin {

void CConvertMethodDlg::DoDataExchange(RadioSet& radios, ComboBox& direction) {
  radios_ = &radios;
  m_comboDirection = &direction;
  m_comboDirection->SetSelendokHandler([this] { OnSelendokComboDirection(); });
}

bool CConvertMethodDlg::OnInitDialog() {
  ModeControls c = ControlsForMode(m_nSelMode);
  m_comboDirection->SetSelection(c.direction);
  radios_->Check(c.radio);
  return true;
}

void CConvertMethodDlg::OnSelendokComboDirection() { radios_->Check(ids::kRadioLast); }

int CConvertMethodDlg::OnOK() {
  m_nSelMode = ModeFromControls(radios_->Checked(), m_comboDirection->Selection());
  return ids::kOk;
}

int CConvertMethodDlg::OnCancel() { return ids::kCancel; }

int HeadlessMethodDialog::DoModal(CConvertMethodDlg& dlg) {
  ++runs_;
  HeadlessRadioSet radios;
  HeadlessComboBox combo(DirectionItems());
  dlg.DoDataExchange(radios, combo);
  dlg.OnInitDialog();
  bool ok = user_ ? user_(radios, combo) : true;
  return ok ? dlg.OnOK() : dlg.OnCancel();
}

}  // namespace zuvin

#include "qt/form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "qt/dialog_units.h"
#include "qt/dialogs.h"
#include "workspace/ids.h"

namespace zuvin::qt {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, const shell::BaseUnits& u, int x, int y, int w, int h) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setTextFormat(Qt::PlainText);
  Place(l, u, x, y, w, h);
  return l;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const shell::BaseUnits& u, int x, int y, int w, int h) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setFrame(true);
  // No undo of its own: Ctrl+Z belongs to the frame, which does nothing.
  e->setContextMenuPolicy(Qt::DefaultContextMenu);
  Place(e, u, x, y, w, h);
  return e;
}

}  // namespace

ZuvinForm::ZuvinForm(InputMethod& ime, ShellOpener& shell, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("form"));
  setFont(FormFont(kWidthDlu, kHeightDlu));
  const shell::BaseUnits u = UnitsOf(font());

  // The group box only frames radio 1024 and the combo box: it sits below
  // them, not around them, so the five radio buttons stay one set.
  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("directionFrame"));
  Place(frame, u, 14, 49, 118, 25);
  frame->setFocusPolicy(Qt::NoFocus);

  convert_ = new QPushButton(QStringLiteral("바꾸기"), this);
  convert_->setObjectName(QStringLiteral("convert"));
  convert_->setAutoDefault(false);
  Place(convert_, u, 172, 43, 40, 26);

  input_ = MakeEdit(this, "input", u, 16, 22, 196, 13);
  output_ = MakeEdit(this, "output", u, 16, 90, 196, 14);
  MakeLabel(this, QStringLiteral("변환된 낱말"), u, 16, 78, 81, 8);

  direction_ = new QComboBox(this);
  direction_->setObjectName(QStringLiteral("direction"));
  direction_->setEditable(false);
  for (const std::string& item : DirectionItems()) direction_->addItem(ToQ(item));
  // The drop-down list is 44 units tall with the box, as the template has it;
  // the closed box takes the height the font needs.
  Place(direction_, u, 65, 57, 64, 12);
  direction_->setMaxVisibleItems(2);

  MakeLabel(this, QStringLiteral("변환할 낱말"), u, 16, 10, 88, 8);

  radios_ = std::make_unique<QtRadioSet>(this);
  struct Radio {
    int id;
    const char* text;
    int x, y, w, h;
  } const radios[] = {
      {1020, "일반", 16, 41, 29, 10},           {1021, "주소", 48, 41, 29, 10},        {1022, "인명", 79, 41, 29, 10},
      {1023, "고유명사/체언", 111, 41, 61, 10}, {1024, "학술용 변환", 16, 60, 47, 10},
  };
  for (const Radio& r : radios) {
    auto* b = new QRadioButton(QString::fromUtf8(r.text), this);
    b->setObjectName(QStringLiteral("radio%1").arg(r.id));
    // Not a tab stop: the tab order runs over the button, the boxes, the
    // combo box and the list only.
    b->setFocusPolicy(Qt::ClickFocus);
    Place(b, u, r.x, r.y, r.w, r.h);
    radios_->Add(r.id, b);
  }

  progress_ = MakeLabel(this, QStringLiteral("라인수"), u, 111, 9, 99, 8);
  progress_->setObjectName(QStringLiteral("progress"));
  notice_ = MakeLabel(this, QString(), u, 16, 176, 204, 8);
  notice_->setObjectName(QStringLiteral("notice"));

  examples_ = new QListWidget(this);
  examples_->setObjectName(QStringLiteral("examples"));
  examples_->setSelectionMode(QAbstractItemView::SingleSelection);
  examples_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  examples_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  examples_->setUniformItemSizes(true);
  Place(examples_, u, 16, 118, 196, 54);
  MakeLabel(this, QStringLiteral("용례 사전"), u, 16, 108, 153, 8);

  frame->lower();
  for (QLabel* l : findChildren<QLabel*>()) l->setFocusPolicy(Qt::NoFocus);
  setTabOrder(convert_, input_);
  setTabOrder(input_, output_);
  setTabOrder(output_, direction_);
  setTabOrder(direction_, examples_);

  edit_input_ = std::make_unique<QtEditBox>(input_);
  edit_output_ = std::make_unique<QtEditBox>(output_);
  combo_ = std::make_unique<QtComboBox>(direction_);
  list_ = std::make_unique<QtListBox>(examples_);
  static_progress_ = std::make_unique<QtStaticText>(progress_);
  static_notice_ = std::make_unique<QtStaticText>(notice_);
  messages_ = std::make_unique<QtMessageSink>(this);
  chooser_ = std::make_unique<QtFileChooser>(this);
  method_dialog_ = std::make_unique<QtMethodDialog>(this);
  view_ = std::make_unique<CZuvinView>(CZuvinView::Controls{*list_, *combo_, *edit_output_, *edit_input_, *radios_,
                                                            *static_progress_, *static_notice_, *messages_, ime, shell,
                                                            *chooser_, *method_dialog_});

  connect(convert_, &QPushButton::clicked, this, [this] { Command(ids::kConvert); });
}

ZuvinForm::~ZuvinForm() {
  // The view's handlers live in the adapters; stop the widgets (deleted
  // after this body, with the QWidget) from calling them.
  input_->disconnect();
  output_->disconnect();
  direction_->disconnect();
  examples_->disconnect();
}

void ZuvinForm::Command(int id) {
  switch (id) {
    case ids::kHelpContents:
      OnHelp(false);
      return;
    case ids::kHelpRules:
      OnHelp(true);
      return;
    default:
      view_->OnCommand(id, ids::kClicked);
  }
}

void ZuvinForm::OnHelp(bool rules) {
  // A fresh dialog for each showing, at its page.
  HelpDialog dlg(window());
  dlg.SetPage(shell::HelpPagePath(view_->data_dir(), rules ? shell::HelpPage::kRules : shell::HelpPage::kContents));
  dlg.exec();
}

}  // namespace zuvin::qt

/*
 * Builds the alter dialog in code and binds it to a table it changes in place. FormCreate builds
 * the widgets and layouts, connects them and sets the Increment mode; FormActivate then loads the
 * table's alter run range and variable names. Each fill, from OK or Apply, packs the entries' raw
 * texts into a TFillRequest and lets bramoli::FillTable parse and apply it. A refused field is
 * mapped back to its control; on success the dialog shows the run range the table took, sets
 * changed_ and calls OnTableChanged. The mode lives in mode_ and shows only as the caption of
 * LastIncBox, chosen from a menu that a press on that box opens.
 */
#include "altervaluesdlg.h"

#include "platform.h"
#include "qtconv.h"
#include "widgetnames.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramoli {

namespace {

// The same text labels the menu entry and the box caption, so the caption always names the chosen
// entry.
QString ModeName(TAlterMode mode) {
    switch (mode) {
    case TAlterMode::LastValue:
        return QStringLiteral("Last Value");
    case TAlterMode::Increment:
        return QStringLiteral("Increment");
    case TAlterMode::Multiplier:
        return QStringLiteral("Multiplier");
    }
    // Reached only for a value outside the three enumerators, which gives an empty caption.
    return {};
}

/// The busy cursor for the lifetime of the object.
struct BusyCursor {
    // Sets the override cursor on construction and restores it on destruction, so the restore also
    // runs when the scope is left by an exception. Copying is deleted so each set is restored
    // exactly once.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// table_ is a reference, so the table must outlive the dialog. The constructor runs FormActivate
// itself, so the dialog opens showing the table's values.
TAlterValuesDlg::TAlterValuesDlg(TTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    FormCreate();
    FormActivate();
}

void TAlterValuesDlg::FormCreate() {
    setWindowTitle(QStringLiteral("Alter Table Values"));

    FirstRunV = Named(new QLineEdit, "FirstRunV");
    LastRunV = Named(new QLineEdit, "LastRunV");
    ListBox = Named(new QListWidget, "ListBox");
    ClearValues = Named(new QRadioButton(QStringLiteral("Clear Values")), "ClearValues");
    SetValues = Named(new QRadioButton(QStringLiteral("Set Values")), "SetValues");
    SetValues->setChecked(true);
    FirstValueLabel = Named(new QLabel(QStringLiteral("First Value")), "FirstValueLabel");
    FirstValue = Named(new QLineEdit, "FirstValue");
    FirstValueLabel->setBuddy(FirstValue);
    LastIncBox = Named(new QGroupBox, "LastIncBox");
    IncorLast = Named(new QLineEdit, "IncorLast");
    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    Button1 = Named(new QPushButton(QStringLiteral("Apply")), "Button1");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    // Enter fills and closes through OK. Apply is not auto-default, so focusing it does not take
    // Enter over.
    OKBtn->setDefault(true);
    Button1->setAutoDefault(false);

    // The menu is parented to the dialog and is deleted with it. Each action captures its own mode
    // by value.
    ModeMenu = Named(new QMenu(this), "ModeMenu");
    for (TAlterMode mode : {TAlterMode::LastValue, TAlterMode::Increment, TAlterMode::Multiplier}) {
        QAction* action = ModeMenu->addAction(ModeName(mode));
        connect(action, &QAction::triggered, this, [this, mode] { SetMode(mode); });
    }
    // A press anywhere on the panel, its caption included, opens the mode menu.
    LastIncBox->installEventFilter(this);
    auto* boxLayout = new QVBoxLayout(LastIncBox);
    boxLayout->addWidget(IncorLast);

    auto* runs = new QGridLayout;
    auto* firstLabel = new QLabel(QStringLiteral("First Run"));
    auto* lastLabel = new QLabel(QStringLiteral("Last Run"));
    firstLabel->setBuddy(FirstRunV);
    lastLabel->setBuddy(LastRunV);
    runs->addWidget(firstLabel, 0, 0);
    runs->addWidget(FirstRunV, 0, 1);
    runs->addWidget(lastLabel, 1, 0);
    runs->addWidget(LastRunV, 1, 1);

    auto* values = new QVBoxLayout;
    values->addWidget(ClearValues);
    values->addWidget(SetValues);
    values->addWidget(FirstValueLabel);
    values->addWidget(FirstValue);
    values->addWidget(LastIncBox);
    values->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(runs);
    left->addWidget(ListBox, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(values, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(Button1);
    bottom->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // Only ClearValues is connected: toggling one radio button of the exclusive pair also toggles
    // the other, so this signal covers both.
    connect(ClearValues, &QRadioButton::toggled, this, &TAlterValuesDlg::ShowValueEntries);
    connect(OKBtn, &QPushButton::clicked, this, &TAlterValuesDlg::OKBtnClick);
    connect(Button1, &QPushButton::clicked, this, &TAlterValuesDlg::Button1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // mode_ already starts as Increment, but the caption stays empty until SetMode writes it.
    SetMode(TAlterMode::Increment);
}

void TAlterValuesDlg::FormActivate() {
    FirstRunV->setText(QString::number(table_.AlterFirstRun));
    LastRunV->setText(QString::number(table_.AlterLastRun));
    ListBox->clear();
    for (const TTableVariable& v : table_.Variables)
        ListBox->addItem(FromStoredText(v.Name));
    // With no variables no row is chosen, and FillTable then sends -1 as the variable.
    if (ListBox->count() > 0)
        ListBox->setCurrentRow(0);
    // Needed because toggled fires only on a change, not for the initial state.
    ShowValueEntries();
}

void TAlterValuesDlg::ShowValueEntries() {
    const bool set = !ClearValues->isChecked();
    FirstValueLabel->setVisible(set);
    FirstValue->setVisible(set);
    LastIncBox->setVisible(set);
    IncorLast->setVisible(set);
}

void TAlterValuesDlg::SetMode(TAlterMode mode) {
    mode_ = mode;
    LastIncBox->setTitle(ModeName(mode));
}

void TAlterValuesDlg::PopupModeMenu() {
    // The menu opens at the box's top-left corner, mapped to screen coordinates.
    ModeMenu->popup(LastIncBox->mapToGlobal(QPoint(0, 0)));
}

bool TAlterValuesDlg::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the press. Every other event goes to the base class.
    if (watched == LastIncBox && event->type() == QEvent::MouseButtonPress) {
        PopupModeMenu();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TAlterValuesDlg::FillTable() {
    TFillRequest request;
    // The texts go unparsed; FillTable parses them and reports which field it refused.
    request.FirstRun = FirstRunV->text().toStdString();
    request.LastRun = LastRunV->text().toStdString();
    request.SetValues = !ClearValues->isChecked();
    request.FirstValue = FirstValue->text().toStdString();
    request.SecondValue = IncorLast->text().toStdString();
    request.Mode = mode_;
    request.Variable = ListBox->currentRow();
    // currentRow can point at an item that is not selected, so -1, meaning no variable, is sent
    // unless the current item is also selected.
    if (ListBox->currentItem() == nullptr || !ListBox->currentItem()->isSelected())
        request.Variable = -1;

    TFillResult result;
    {
        BusyCursor busy;
        result = bramoli::FillTable(table_, request);
    }
    QLineEdit* refused = nullptr;
    switch (result.Error) {
    case TFillError::None:
        break;
    case TFillError::FirstRun:
        refused = FirstRunV;
        break;
    case TFillError::LastRun:
        refused = LastRunV;
        break;
    case TFillError::FirstValue:
        refused = FirstValue;
        break;
    case TFillError::SecondValue:
        refused = IncorLast;
        break;
    // This refusal has no line edit to select, so the list takes the focus.
    case TFillError::NoVariable:
        Beep();
        ListBox->setFocus();
        return false;
    }
    if (refused != nullptr) {
        refused->setFocus();
        refused->selectAll();
        Beep();
        return false;
    }
    // The runs as they were taken: limited to the run count and in order.
    FirstRunV->setText(QString::number(table_.AlterFirstRun));
    LastRunV->setText(QString::number(table_.AlterLastRun));
    // Stays true for the dialog's lifetime, even if later fills are refused.
    changed_ = true;
    if (OnTableChanged)
        OnTableChanged();
    return true;
}

void TAlterValuesDlg::OKBtnClick() {
    // A refused fill keeps the dialog open with the bad field selected.
    if (FillTable())
        accept();
}

void TAlterValuesDlg::Button1Click() {
    // The result is ignored; Apply leaves the dialog open either way.
    FillTable();
}

} // namespace bramoli

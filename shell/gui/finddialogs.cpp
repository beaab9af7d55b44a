/*
 * Builds the modeless Find and Replace dialogs. TFindDialog lays out a search row, two options and
 * a column of buttons. TReplaceDialog reuses its protected Grid and Buttons layouts to add a
 * replace row and two buttons. Find Next emits FindRequested, and both replace buttons emit
 * ReplaceRequested after recording which one was pressed. Every search button stays disabled while
 * the search text is empty.
 */
#include "finddialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramoli {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    // Modeless, so the user can keep working in the text window while the dialog stays open.
    setModal(false);

    FindEdit = new QLineEdit(this);
    WholeWordBox = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    MatchCaseBox = new QCheckBox(QStringLiteral("Match &case"), this);
    FindNextBtn = new QPushButton(QStringLiteral("&Find Next"), this);
    // Default button, so Enter in the edit field searches again.
    FindNextBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(FindEdit);
    // No parent yet; the grid becomes owned once the top layout takes it.
    Grid = new QGridLayout;
    Grid->addWidget(label, 0, 0);
    Grid->addWidget(FindEdit, 0, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(WholeWordBox);
    options->addWidget(MatchCaseBox);
    options->addStretch();
    // Options go in row 2, leaving row 1 free for the replace dialog's "Replace with" row.
    Grid->addLayout(options, 2, 0, 1, 2);

    // Contents are FindNext(0), Cancel(1), stretch; the replace dialog's inserts at 1 and 2 give
    // FindNext, Replace, Replace All, Cancel.
    Buttons = new QVBoxLayout;
    Buttons->addWidget(FindNextBtn);
    Buttons->addWidget(CancelBtn);
    Buttons->addStretch();

    auto* top = new QHBoxLayout(this);
    top->addLayout(Grid, 1);
    top->addLayout(Buttons);

    connect(FindNextBtn, &QPushButton::clicked, this, &TFindDialog::FindRequested);
    // Cancel only hides the dialog, so Execute can show it again later with its text and options
    // kept.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FindEdit, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);
    // Runs while the object is still a TFindDialog, so the qobject_cast inside fails and only Find
    // Next is updated; TReplaceDialog's constructor sets its own buttons.
    UpdateButtons();
}

QString TFindDialog::FindText() const {
    return FindEdit->text();
}
void TFindDialog::SetFindText(const QString& text) {
    FindEdit->setText(text);
}
bool TFindDialog::MatchCase() const {
    return MatchCaseBox->isChecked();
}
void TFindDialog::SetMatchCase(bool on) {
    MatchCaseBox->setChecked(on);
}
bool TFindDialog::WholeWord() const {
    return WholeWordBox->isChecked();
}
void TFindDialog::SetWholeWord(bool on) {
    WholeWordBox->setChecked(on);
}

// The raise and activate calls also bring back an already visible dialog. Selecting the old text
// lets typing replace it.
void TFindDialog::Execute() {
    show();
    raise();
    activateWindow();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void TFindDialog::UpdateButtons() {
    // Like the platform's dialogs: nothing to search for, nothing to press.
    const bool any = !FindEdit->text().isEmpty();
    FindNextBtn->setEnabled(any);
    // Becomes true only once a TReplaceDialog is fully built, so later text changes reach its
    // buttons too.
    if (auto* self = qobject_cast<TReplaceDialog*>(this)) {
        self->ReplaceBtn->setEnabled(any);
        self->ReplaceAllBtn->setEnabled(any);
    }
}

TReplaceDialog::TReplaceDialog(QWidget* parent) : TFindDialog(parent) {
    setWindowTitle(QStringLiteral("Replace"));
    ReplaceEdit = new QLineEdit(this);
    auto* label = new QLabel(QStringLiteral("Re&place with:"), this);
    label->setBuddy(ReplaceEdit);
    Grid->addWidget(label, 1, 0);
    Grid->addWidget(ReplaceEdit, 1, 1);

    ReplaceBtn = new QPushButton(QStringLiteral("&Replace"), this);
    ReplaceAllBtn = new QPushButton(QStringLiteral("Replace &All"), this);
    Buttons->insertWidget(1, ReplaceBtn);
    Buttons->insertWidget(2, ReplaceAllBtn);

    // The flag is set before the emit, so a handler that reads ReplaceAll() learns which button
    // sent the signal.
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] {
        replaceAll_ = false;
        emit ReplaceRequested();
    });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] {
        replaceAll_ = true;
        emit ReplaceRequested();
    });
    // The same check as UpdateButtons, repeated because the base constructor's call could not
    // reach these buttons.
    const bool any = !FindEdit->text().isEmpty();
    ReplaceBtn->setEnabled(any);
    ReplaceAllBtn->setEnabled(any);
}

QString TReplaceDialog::ReplaceText() const {
    return ReplaceEdit->text();
}
void TReplaceDialog::SetReplaceText(const QString& text) {
    ReplaceEdit->setText(text);
}

} // namespace bramoli

/*
 * Shows one entry of a help file in a fixed-size, modal, read-only dialog. Each time the dialog
 * appears, it finds the help file that goes with FormFileName, reads it into text_ and shows the
 * entry numbered HelpNumber. When the file is missing or HelpNumber is 0, it shows a message
 * instead.
 */
#include "thelpdlg.h"

#include "helptext.h"
#include "paths.h"
#include "qtconv.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace bramoli {

THelpDlg::THelpDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(385, 274);
    setSizeGripEnabled(false);
    setModal(true);

    Info1 = new QPlainTextEdit(this);
    Info1->setObjectName(QStringLiteral("Info1"));
    Info1->setReadOnly(true);
    Info1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Info1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Info1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Info1->setGeometry(8, 8, 369, 217);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(155, 236, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void THelpDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reloading on every show picks up the FormFileName and HelpNumber set before this opening.
    FormActivate();
}

void THelpDlg::FormActivate() {
    if (!ElementCaption.isEmpty())
        setWindowTitle(ElementCaption);
    // Both are cleared first, so a missing file leaves no text from an earlier showing.
    Info1->clear();
    text_.clear();
    const std::string helpFile = HelpFileName(ToStd(FormFileName));
    if (!DerivedFileExists(helpFile)) {
        ShowText("File " + helpFile + " was not found.");
        return;
    }
    ReadHelpFile(helpFile, text_, HelpNumber);
    // A HelpNumber of 0 gets a note instead of a lookup.
    ShowText(HelpNumber != 0 ? GetHelpText(HelpNumber) : "Help is not available for this entry.");
}

std::string THelpDlg::GetHelpText(int n) const {
    return bramoli::GetHelpText(text_, n);
}

void THelpDlg::ShowText(const std::string& bytes) {
    QString shown = FromStoredText(bytes);
    // CRLF pairs become LF, so each line end in the stored text becomes one line break in the text
    // box.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Info1->setPlainText(shown);
}

} // namespace bramoli

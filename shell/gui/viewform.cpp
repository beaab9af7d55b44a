#include "viewform.h"

#include "editform.h"
#include "finddialogs.h"
#include "platform.h"
#include "shellglobals.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace bramoli {

TViewForm::TViewForm(QWidget* parent) : TDocumentWindow(kindListingView, parent) {
    FindDialog = new TFindDialog(this);
    connect(FindDialog, &TFindDialog::FindRequested, this, [this] { Find(FindDialog); });

    Viewer = new QPlainTextEdit(this);
    Viewer->setReadOnly(true);
    Viewer->setUndoRedoEnabled(false);
    Viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    Viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Viewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = Viewer->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    Viewer->setPalette(palette);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    Viewer->setFont(font);
    Viewer->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Viewer);

    AppState().ViewForm = this;
}

bool TViewForm::Open(const QString& path) {
    TextEncoding encoding = TextEncoding::Utf8;
    QString error;
    if (!LoadTextFile(path, *Viewer, encoding, error)) {
        ShowMsg(path + QStringLiteral(" cannot be opened: ") + error, 0, true);
        return false;
    }
    setWindowTitle(path);
    SetFileName(path);
    return true;
}

void TViewForm::Find(TFindDialog* sender) {
    const QString what = sender->FindText();
    const QTextCursor cursor = Viewer->textCursor();
    const int start = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    QTextDocument::FindFlags flags;
    if (sender->MatchCase())
        flags |= QTextDocument::FindCaseSensitively;
    if (sender->WholeWord())
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = what.isEmpty() ? QTextCursor() : Viewer->document()->find(what, start, flags);
    if (found.isNull()) {
        Beep();
    } else {
        Viewer->setFocus();
        Viewer->setTextCursor(found);
    }
    FindDialog->SetFindText(what);
}

void TViewForm::FormPaint() {
    if (ApplyEditorFont(*Viewer))
        update();
}

void TViewForm::paintEvent(QPaintEvent* event) {
    FormPaint();
    TDocumentWindow::paintEvent(event);
}

bool TViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Viewer->viewport() && event->type() == QEvent::Paint)
        FormPaint();
    return TDocumentWindow::eventFilter(watched, event);
}

void TViewForm::PrintOn(TPrintJob& job) { PrintDocumentLines(job, *Viewer->document()); }

void TViewForm::EditCopy() { Viewer->copy(); }
void TViewForm::ShowFind() { FindDialog->Execute(); }
void TViewForm::RepeatFind() { Find(FindDialog); }

} // namespace bramoli

// The form window's Source page: loading and writing the document's text, Save, the editing commands
// and the line hint.
#include "quivarform.h"

#include "finddialogs.h"
#include "lib1.h"
#include "platform.h"
#include "qtconv.h"
#include "shellglobals.h"
#include "textcommands.h"
#include "textio.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace bramoli {

namespace {

/// The fixed line height of the line hint, whatever the editor's font.
constexpr int HintLineHeight = 16;

} // namespace

bool TQUIVARForm::LoadEditor(const QString& path) {
    TTextFileShape shape;
    QString error;
    loadingEditor_ = true;
    const bool loaded = LoadTextFile(path, *Editor, shape, error);
    loadingEditor_ = false;
    if (!loaded) {
        ShowMsg(error, MsgKind::Error, true);
        return false;
    }
    shape_ = std::move(shape);
    Editor->document()->setModified(false);
    return true;
}

void TQUIVARForm::SelectSourceLine(int lineNumber) {
    const QTextBlock block = Editor->document()->findBlockByNumber(lineNumber - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Editor->setTextCursor(cursor);
    Editor->centerCursor();
}

bool TQUIVARForm::SaveEditorLines(const QString& fileName) {
    int unmappable = 0;
    const std::string bytes = SavedTextBytes(*Editor->document(), shape_, &unmappable, "*");
    std::string error;
    if (!WriteFileAtomically(Unquote(ToStd(fileName)), bytes, error)) {
        ShowMsg(FromStd(error), MsgKind::Error, true);
        return false;
    }
    return true;
}

bool TQUIVARForm::SaveSource() {
    if (Editor->document()->isModified()) {
        // A text that could not be written stays what the window holds: still modified, with the
        // form it was read into, so that the next save or the close question writes it.
        if (!SaveEditorLines(FileName()))
            return false;
        const bool readingFailed = AppState().InputError != 0;
        DisposeContent();
        if (readingFailed)
            ReadDeck(FileName());
    }
    AppState().InputError = 0;
    Editor->document()->setModified(false);
    ClearModify();
    return true;
}

void TQUIVARForm::Find(TFindDialog* sender) {
    const QString what = sender->FindText();
    FindInEditor(*Editor, *sender);
    FindDialog->SetFindText(what);
    ReplaceDialog->SetFindText(what);
}

void TQUIVARForm::Replace(TReplaceDialog* sender) {
    ReplaceInEditor(*Editor, *sender);
    emit MenuUpdateNeeded();
}

void TQUIVARForm::Comment1Click() {
    ToggleLineComment(*Editor);
}

void TQUIVARForm::PopupMenu1Popup() {
    UpdateTextPopupMenu({PopupMenu1, Comment1, Undo1, Cut1, Copy1, Paste1, SelectAll1}, *Editor);
}

void TQUIVARForm::Editor1MouseMove(int y) {
    const int line = Editor->verticalScrollBar()->value() + y / HintLineHeight + 1;
    lineHint_ = QStringLiteral("Line ") + QString::number(line);
    Editor->viewport()->setToolTip(lineHint_);
}

void TQUIVARForm::ShowFind() {
    FindDialog->Execute();
}
void TQUIVARForm::ShowReplace() {
    ReplaceDialog->Execute();
}
void TQUIVARForm::RepeatFind() {
    Find(FindDialog);
}
void TQUIVARForm::RepeatReplace() {
    Replace(ReplaceDialog);
}

} // namespace bramoli

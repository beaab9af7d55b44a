/*
 * Implements the editing commands the text windows share on a QPlainTextEdit. CreateTextPopupMenu
 * builds the menu and connects the right-click request to UpdateTextPopupMenu followed by popup,
 * so the enabling rules are worked out again at each showing; the Comment item calls
 * ToggleLineComment. FindInEditor and ReplaceInEditor read the text and options from the dialogs,
 * with SearchFlags turning match case and whole word into QTextDocument flags. Both beep when
 * nothing is found. Edits that touch several places are grouped into one undo step.
 */
#include "textcommands.h"

#include "finddialogs.h"
#include "platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace bramoli {

namespace {

// The deck comment mark (the backslash is escaped); it is written and tested only at the very
// start of a line.
const QString CommentMark = QStringLiteral("*\\");

QTextDocument::FindFlags SearchFlags(const TFindDialog& dialog) {
    QTextDocument::FindFlags flags;
    if (dialog.MatchCase())
        flags |= QTextDocument::FindCaseSensitively;
    if (dialog.WholeWord())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

} // namespace

void KeepSelectionVisible(QPlainTextEdit& editor) {
    QPalette palette = editor.palette();
    // The active highlight colours are copied into the inactive group, so the selection looks the
    // same when the editor loses focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    editor.setPalette(palette);
}

TTextPopupMenu CreateTextPopupMenu(QWidget* owner, QPlainTextEdit* editor) {
    TTextPopupMenu m;
    m.Menu = new QMenu(owner);
    m.Comment1 =
        m.Menu->addAction(QStringLiteral("Comment"), owner, [editor] { ToggleLineComment(*editor); });
    m.Menu->addSeparator();
    m.Undo1 = m.Menu->addAction(QStringLiteral("Undo"), owner, [editor] { editor->undo(); });
    m.Menu->addSeparator();
    m.Cut1 = m.Menu->addAction(QStringLiteral("Cut"), owner, [editor] { editor->cut(); });
    m.Copy1 = m.Menu->addAction(QStringLiteral("Copy"), owner, [editor] { editor->copy(); });
    m.Paste1 = m.Menu->addAction(QStringLiteral("Paste"), owner, [editor] { editor->paste(); });
    m.Menu->addSeparator();
    m.SelectAll1 = m.Menu->addAction(QStringLiteral("Select All"), owner, [editor] { editor->selectAll(); });
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda holds a copy of m; the struct holds only pointers, so the copy refers to the same
    // menu and actions as the returned value.
    QObject::connect(editor, &QWidget::customContextMenuRequested, owner, [m, editor](const QPoint& pos) {
        UpdateTextPopupMenu(m, *editor);
        m.Menu->popup(editor->viewport()->mapToGlobal(pos));
    });
    return m;
}

void UpdateTextPopupMenu(const TTextPopupMenu& menu, const QPlainTextEdit& editor) {
    menu.Undo1->setEnabled(editor.document()->isUndoAvailable());
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // This is the same test TTextEditor applies when it inserts mime data.
    menu.Paste1->setEnabled(HoldsInsertableText(clip));
    const QTextCursor cursor = editor.textCursor();
    const bool selected = cursor.hasSelection();
    menu.Cut1->setEnabled(selected);
    menu.Copy1->setEnabled(selected);
    menu.Comment1->setEnabled(selected);
    const bool marked =
        selected && editor.document()->findBlock(cursor.selectionStart()).text().startsWith(CommentMark);
    menu.Comment1->setText(marked ? QStringLiteral("Undo Comment") : QStringLiteral("Comment"));
}

void ToggleLineComment(QPlainTextEdit& editor) {
    const QTextCursor selection = editor.textCursor();
    if (!selection.hasSelection())
        return;
    QTextDocument* document = editor.document();
    const int first = document->findBlock(selection.selectionStart()).blockNumber();
    const int last = document->findBlock(selection.selectionEnd()).blockNumber();
    // The first line alone decides the direction: without the mark, every line in the range gets
    // it; with it, the mark is removed from those lines that have it.
    const bool comment = !document->findBlockByNumber(first).text().startsWith(CommentMark);
    // A separate cursor leaves the user's selection in place, and the edit block makes the whole
    // toggle one undo step.
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (int n = first; n <= last; ++n) {
        // Each block is looked up again by number, because an insertion shifts the positions of
        // the blocks after it.
        const QTextBlock block = document->findBlockByNumber(n);
        edit.setPosition(block.position());
        if (comment) {
            edit.insertText(CommentMark);
        } else if (block.text().startsWith(CommentMark)) {
            edit.setPosition(block.position() + static_cast<int>(CommentMark.size()),
                             QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    }
    edit.endEditBlock();
}

bool FindInEditor(QPlainTextEdit& editor, const TFindDialog& dialog) {
    const QString what = dialog.FindText();
    const QTextCursor cursor = editor.textCursor();
    // Starting at the selection's end skips the current match, so repeated Find moves on; with
    // "ab" selected at 10 to 12, the search resumes at 12.
    const int start = cursor.hasSelection() ? cursor.selectionEnd() : cursor.position();
    const QTextCursor found =
        what.isEmpty() ? QTextCursor() : editor.document()->find(what, start, SearchFlags(dialog));
    if (found.isNull()) {
        Beep();
        return false;
    }
    editor.setFocus();
    editor.setTextCursor(found);
    return true;
}

void ReplaceInEditor(QPlainTextEdit& editor, const TReplaceDialog& dialog) {
    const QString what = dialog.FindText();
    const QString with = dialog.ReplaceText();
    if (what.isEmpty()) {
        Beep();
        return;
    }
    const auto flags = SearchFlags(dialog);
    QTextDocument* document = editor.document();
    QTextCursor cursor = editor.textCursor();
    cursor.beginEditBlock();
    // The selection is replaced when it is the search text in any letter case, whatever the options.
    if (cursor.hasSelection() && cursor.selectedText().compare(what, Qt::CaseInsensitive) == 0) {
        cursor.insertText(with);
        editor.setTextCursor(cursor);
    }
    // After insertText the cursor has no selection and sits after the inserted text, so this
    // search starts past the replacement and never finds it again.
    QTextCursor found = document->find(what, cursor.selectionStart(), flags);
    // Without ReplaceAll the loop does not run, and found is the next match, which is selected for
    // the user.
    while (!found.isNull() && dialog.ReplaceAll()) {
        found.insertText(with);
        // insertText leaves found unselected at the end of the new text, so the next search starts
        // after it.
        found = document->find(what, found.selectionStart(), flags);
    }
    cursor.endEditBlock();
    // With ReplaceAll the loop ends only on a null cursor, so a replace-all always ends with a
    // beep.
    if (found.isNull()) {
        Beep();
    } else {
        editor.setFocus();
        editor.setTextCursor(found);
    }
}

} // namespace bramoli

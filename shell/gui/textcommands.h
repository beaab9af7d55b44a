// The editing commands the text windows share over a QPlainTextEdit: the context menu with its
// enabling rules, toggling the deck comment mark on the selected lines, and the search handlers of the
// find and replace dialogs.
#pragma once

#include "texteditor.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace bramoli {

class TFindDialog;
class TReplaceDialog;

/// The editor's context menu: Comment, Undo, Cut, Copy, Paste and Select All.
struct TTextPopupMenu {
    QMenu* Menu = nullptr;
    QAction* Comment1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
};

/// The selection stays visible while the focus is elsewhere (in a find dialog).
void KeepSelectionVisible(QPlainTextEdit& editor);

/// Creates the context menu of the editor (owned by owner). Comment toggles the comment mark; the
/// other items are the editor's own operations. The menu pops up on the editor's right click with its
/// items enabled for the editor's state.
TTextPopupMenu CreateTextPopupMenu(QWidget* owner, QPlainTextEdit* editor);
/// Enables the menu's items for the editor's state: Undo when the editor can undo, Paste when the
/// clipboard holds text an editor takes (HoldsInsertableText), Cut, Copy and Comment when text is selected;
/// Comment reads "Undo Comment" when the line of the selection's start begins with the comment mark.
void UpdateTextPopupMenu(const TTextPopupMenu& menu, const QPlainTextEdit& editor);
/// Puts "*\" in front of the selected lines, or removes it from those that have it when the first of
/// them has it. Nothing happens without a selection.
void ToggleLineComment(QPlainTextEdit& editor);
/// Searches from the end of the selection (or the caret) for the dialog's text with its options; a
/// match is selected and the editor takes the focus, else a beep. True when found.
bool FindInEditor(QPlainTextEdit& editor, const TFindDialog& dialog);
/// Replaces the selection when it is the search text (any letter case), then searches on; with the
/// dialog's replace-all option every further match is replaced in turn. The next match is selected, or
/// a beep when there is none (also for an empty search text).
void ReplaceInEditor(QPlainTextEdit& editor, const TReplaceDialog& dialog);

} // namespace bramoli

#include "texteditor.h"

#include <QMimeData>

namespace bramoli {

bool HoldsInsertableText(const QMimeData* source) {
    return source && source->hasText();
}

bool TTextEditor::canInsertFromMimeData(const QMimeData* source) const {
    return !isReadOnly() && HoldsInsertableText(source);
}

void TTextEditor::insertFromMimeData(const QMimeData* source) {
    // paste() arrives here also for a read-only control, which the base class would refuse.
    if (!canInsertFromMimeData(source))
        return;
    // Plain text at the caret (the drop position for a drop), in one undo step; the lines of text copied
    // from a program that ends them with CR LF stay lines, without an empty one between.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    insertPlainText(text);
    ensureCursorVisible();
}

} // namespace bramoli

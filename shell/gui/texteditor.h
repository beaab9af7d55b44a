// The plain-text editor control of the text editor windows and of the form window's Source page.
#pragma once

#include <QPlainTextEdit>

class QMimeData;

namespace bramoli {

/// Whether mime data holds text that an editor can insert. Data without any format (a clipboard that no
/// program owns) or without text (a picture, a foreign type) holds none; Qt 6.4 crashes on inserting
/// data without a format.
bool HoldsInsertableText(const QMimeData* source);

/// A QPlainTextEdit that inserts only text: pasting (Ctrl+V, the Edit menu, the context menu) and
/// dropping refuse data that holds none, and change nothing then. A read-only one takes nothing.
class TTextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace bramoli

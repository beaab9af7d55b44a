// The view window: a read-only text of a listing or plot file (kind 3000), a log (3500) or an output file
// (6000). Files of any size open at once: the text view reads only the lines it shows and indexes the
// rest in the background, with the progress shown below the text. The view follows the file while it
// grows; a status line below the text holds the "Follow" switch and notes on the file.
#pragma once

#include "documentwindow.h"
#include "printable.h"

class QCheckBox;
class QLabel;
class QProgressBar;

namespace bramoli {

class TFindDialog;
class TTextView;

class TViewForm : public TDocumentWindow, public TPrintable {
    Q_OBJECT
public:
    /// An empty view of kind 3000 in black "Courier New" 9 on white. Becomes ViewForm.
    explicit TViewForm(QWidget* parent = nullptr);

    /// Shows the file: file name and caption := path, the text shown from its first line. When the file
    /// cannot be read, says so and changes nothing (false). The caller sets the kind (3500 for a log,
    /// 6000 for an output file).
    bool Open(const QString& path);

    /// Search handler of the find dialog (also Search Again): from the end of the selection, or from the top
    /// when nothing is selected.
    void Find(TFindDialog* sender);
    /// Applies the editor font of the settings when the viewer's font differs from it.
    void FormPaint();
    /// Asks for a line number and puts the caret at the start of that line (Ctrl+G).
    void GoToLine();

    void PrintOn(TPrintJob& job) override;

    /// Copy, Find and Search Again; a view is not saved.
    TWindowCapabilities Capabilities() const override {
        TWindowCapabilities c;
        c.Copy = c.Find = c.SearchAgain = c.Print = true;
        return c;
    }

    void EditCopy() override;
    void ShowFind() override;
    void RepeatFind() override;

    TFindDialog* FindDialog;
    TTextView* Viewer;
    /// The indexing progress of a large file; hidden once every line is known.
    QProgressBar* Progress;
    /// Keeps the view at the end of the file while it grows; follows the view's own state.
    QCheckBox* FollowBox;
    /// Notes on the file: read again after it was replaced, removed.
    QLabel* FileNote;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace bramoli

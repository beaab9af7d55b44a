// The table window (kind 5000): one parametric table shown as a grid of runs by variables. The user
// types, copies, pastes and clears values; the window saves and reads itself as a table file and
// prints itself on the print job. There is one table window at a time (AppState().TableForm).
#pragma once

#include "documentwindow.h"
#include "printable.h"
#include "tablegrid.h"
#include "tablemodel.h"

#include <functional>

namespace bramoli {

class TTableForm : public TDocumentWindow, public TPrintable {
    Q_OBJECT
public:
    /// FormCreate: a table of runCount runs with variableCount variables ("Enter value" everywhere, no
    /// names), the alter dialog's runs 1 .. run count, fitted to its contents and marked changed.
    explicit TTableForm(int runCount = 5, int variableCount = 3, QWidget* parent = nullptr);
    ~TTableForm() override;

    /// The table shown. After changing its shape or values from outside call TableChanged().
    TTable& Table() { return table_; }
    const TTable& Table() const { return table_; }
    /// Replaces the table shown; the grid follows it and is fitted to it.
    void SetTable(TTable table);
    /// The grid follows the table after its shape or values changed from outside.
    void TableChanged();
    TTableGrid* Grid() const { return grid_; }
    /// The runs whose engine failed in the last table run, marked in the run-number column (run number
    /// and exit code, and where a run has one the text that says why); a change of the table's shape
    /// clears them.
    void SetFailedRuns(std::map<int, int> failed, std::map<int, QString> why = {}) {
        model_->SetFailedRuns(std::move(failed), std::move(why));
    }
    const std::map<int, int>& FailedRuns() const { return model_->FailedRuns(); }

    /// The result quantities chosen for the table. They are kept in the side file beside the table
    /// file (ResultsSideFileName), written whenever the table is saved and read with it; a change
    /// marks the table changed, so the close question covers it.
    const std::vector<TResultQuantity>& ResultQuantities() const { return results_.Quantities; }
    /// A new choice: marks the table changed and clears the result values.
    void SetResultQuantities(std::vector<TResultQuantity> quantities);
    /// The values of the result columns, as collected from the runs' files, and the record of the table
    /// run they were collected by (empty when there was none).
    const TCollectedResults& Results() const { return results_.Values; }
    const TTableRunRecord& RunRecord() const { return record_; }
    void SetResults(TCollectedResults results, TTableRunRecord record = {});
    /// A row whose values the user changed no longer shows its run's results: each result cell of the
    /// runs first .. last becomes empty, saying why, unless the row holds the values its run used.
    void ValuesEdited(int first, int last);
    /// The text a result cell shows ("" for none).
    QString ResultText(int quantity, int run) const;

    /// The table file name (empty for a table never saved).
    QString FileName() const override;
    void SetFileName(const QString& name) override;
    bool Modified() const override { return table_.Changed; }

    /// Reads a table file into the window: caption, file name, deck (looked for beside the table
    /// when it has moved; "File ... which is used by this table was not found." when neither name
    /// gives constants), size and values; the table is then unchanged. A file that cannot be read or
    /// is damaged is reported with its name and the window stays as it was (false). The result
    /// quantities come from the side file; a damaged side file is reported and the table opens
    /// without them.
    bool ReadTable(const QString& name);
    /// Writes the table file with the window's geometry, and the side file of its result quantities
    /// (removed when there are none; a side file that could not be read when the table was opened is
    /// kept unless new quantities were chosen, and Save says so); the name becomes the file name and caption
    /// and the table is unchanged. A write error is reported with the name and the reason; the old file is
    /// then untouched and the table stays changed (false).
    bool SaveTable(const QString& name);
    /// Save: the table file name, with its extension made ".TBL" when it has another one.
    bool Save() override;
    /// Save as: SaveTable(name).
    bool SaveAs(const QString& name) override;

    /// The close question, only for a named table with changes: the name + " has been changed.  Save
    /// it?" with Yes, No and Cancel. True when the window may close.
    bool FormCloseQuery();
    bool QuerySave() override { return FormCloseQuery(); }

    /// Copies the selected cells (result cells too) to the clipboard as tab and CR LF separated text.
    void CopytoClip();
    /// Pastes the clipboard's text at the current cell; a cell that is no number stops the paste with
    /// "Bad number in row r column c".
    void Paste();
    /// Sets the selected cells to "Enter value".
    void Clear();

    /// Cut, Copy, Paste, Search Again (which does nothing here), Save, Save as (proposing the
    /// caption), Print, Run Table and the table commands.
    TWindowCapabilities Capabilities() const override;
    void EditCut() override;
    void EditCopy() override { CopytoClip(); }
    void EditPaste() override { Paste(); }

    /// Fits the window to whole grid cells (see the comment in the source).
    void FormResize();
    /// Hiding moves the window far to the left instead of hiding it; showing brings it back.
    void FormHide();
    void FormShow();
    bool FormHidden() const { return hidden_; }

    /// Prints the caption and the table in column groups that fit the page width.
    void PrintOn(TPrintJob& job) override;

    /// The client size the window fits to (the size of the grid area).
    QSize ClientSize() const;
    void SetClientSize(QSize size);

protected:
    void closeEvent(QCloseEvent* event) override;
    /// The first showing fits the window in its frame.
    void showEvent(QShowEvent* event) override;

private:
    /// Grid geometry the window's size is computed from.
    int FullWidth() const;
    int FullHeight() const;
    void StoreGeometry();

    /// All columns shown: the variables, then the results.
    int ShownColumns() const;

    TTable table_;
    TTableResultColumns results_;
    TTableRunRecord record_;
    /// Why the side file of the result quantities could not be read when the table was opened (empty
    /// when it could): such a file is kept, not replaced by an empty choice.
    std::string unreadSideFile_;
    TTableModel* model_ = nullptr;
    TTableGrid* grid_ = nullptr;
    bool hidden_ = false;
    bool shown_ = false;
};

} // namespace bramoli

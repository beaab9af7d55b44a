// The choice of a plot across the runs of a table: a result against a variable, or one column of an
// output file of every run.
#pragma once

#include "resultquantitiesdlg.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QPushButton;

namespace bramoli {

class TResultPlotDlg : public QDialog {
    Q_OBJECT
public:
    /// "Plot Result": a result (by caption) and a variable (by name).
    TResultPlotDlg(const std::vector<std::string>& results, const std::vector<std::string>& variables,
                   QWidget* parent = nullptr);
    /// "Overlay Column": an output file, its column and the X column.
    TResultPlotDlg(TResultSources sources, QWidget* parent = nullptr);

    // Plot Result.
    QComboBox* ResultBox = nullptr;
    QComboBox* VariableBox = nullptr;
    // Overlay Column.
    QComboBox* FileBox = nullptr;
    QComboBox* ColumnBox = nullptr;
    QComboBox* XColumnBox = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

    /// The file chosen (as the deck names it).
    std::string File() const;

private:
    void Finish(QFormLayout* form);
    void FileChanged();

    TResultSources sources_;
};

} // namespace bramoli

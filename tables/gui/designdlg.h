// Parametrics > Design of Experiments: a sampling plan for the table's variables (range and
// distribution of each, the method and its size, the seed). The caller fills the table with it.
#pragma once

#include "deckconstants.h"
#include "samplingplan.h"
#include "tablemodel.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace bramoli {

class TDesignDlg : public QDialog {
    Q_OBJECT
public:
    /// Columns of VariableGrid.
    enum { ColName, ColMin, ColMax, ColDistribution, ColFirst, ColSecond, ColCount };

    /// One row per table variable; its range is the deck constant's (its description line) when the
    /// deck gives one, else the variable's value in run 1.
    TDesignDlg(const TTable& table, const TDeckConstantList& constants, QWidget* parent = nullptr);

    QComboBox* MethodBox = nullptr;
    QLabel* SizeLabel = nullptr;
    QLineEdit* SizeEdit = nullptr;
    QLineEdit* LevelsEdit = nullptr;
    QLineEdit* SeedEdit = nullptr;
    QCheckBox* ScrambledCheck = nullptr;
    QCheckBox* MaximinCheck = nullptr;
    /// Variable, Min, Max, Distribution (a combo box), then mean, peak or levels ("1; 2; 5"), then
    /// the standard deviation of a normal distribution. Rows whose variable is unticked stay as they
    /// are.
    QTableWidget* VariableGrid = nullptr;
    /// The number of runs the entries give, or what is wrong with them.
    QLabel* RunsLabel = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

    /// The plan as entered, or none with the reason.
    std::optional<TPlanSettings> Settings(std::string& error) const;
    /// The plan accepted with OK.
    const TPlanSettings& Accepted() const { return accepted_; }

private:
    void MethodChanged();
    void EntriesChanged();
    void OKBtnClick();

    TPlanSettings accepted_;
};

} // namespace bramoli

// The result quantities dialog: the table's result columns in order, with Add, Remove, Up and Down.
// Adding takes an output file's column and its reduction (with the X column of an integral), or a
// value of one of the deck's PRINT lines.
#pragma once

#include "tableresults.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace bramoli {

/// What the deck offers to choose from.
struct TResultSources {
    /// The output files as the deck names them (ResultPlotFile for the plot file).
    std::vector<std::string> Files;
    /// The column names of a file (from a run's file, or the names of its PRINT lines).
    std::function<std::vector<std::string>(const std::string& file)> Columns;
    /// The names of the deck's PRINT lines.
    std::vector<std::string> PrintNames;
};

class TResultQuantitiesDlg : public QDialog {
    Q_OBJECT
public:
    TResultQuantitiesDlg(std::vector<TResultQuantity> quantities, TResultSources sources,
                         QWidget* parent = nullptr);

    /// The quantities as the list holds them.
    const std::vector<TResultQuantity>& Quantities() const { return quantities_; }

    /// Adds the quantity the lower part describes (its caption as typed); false when it lacks a
    /// caption or a column or name.
    bool AddClick();
    void RemoveClick();
    void UpClick();
    void DownClick();

    QListWidget* QuantityList;
    QPushButton *AddBtn, *RemoveBtn, *UpBtn, *DownBtn, *OKBtn, *CancelBtn;
    QRadioButton *ColumnRadio, *PrintRadio;
    QComboBox *FileBox, *ColumnBox, *ReductionBox, *XColumnBox, *PrintBox;
    QLineEdit* CaptionEdit;

private:
    void FileChanged();
    void SourceChanged();
    /// The caption proposed for the quantity described: "QAUX max", or the PRINT name.
    void ProposeCaption();
    void FillList(int current);

    std::vector<TResultQuantity> quantities_;
    TResultSources sources_;
};

/// The text of a quantity in the dialog's list.
QString QuantityDescription(const TResultQuantity& q);

} // namespace bramoli

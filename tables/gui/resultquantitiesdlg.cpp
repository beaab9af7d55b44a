/*
 * Edits the table's list of result quantities. The upper list shows quantities_ through
 * QuantityDescription, and the lower group builds one new quantity: either a reduction of an
 * output file's column or a PRINT value. Changing the file refills the column boxes from
 * sources_.Columns, and changing the source or reduction re-enables the fields and proposes a
 * caption; Add checks the fields and appends. Every edit to quantities_ ends in FillList, which
 * rebuilds the whole list from the vector and reselects a row, so list rows and vector indices
 * match. The caller reads Quantities() once exec() accepts.
 */
#include "resultquantitiesdlg.h"

#include "platform.h"
#include "qtconv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramoli {

namespace {

// Gives the order of ReductionBox's entries; AddClick turns the box's index into a reduction
// through this array, so the two must stay in step.
constexpr TResultReduction Reductions[] = {TResultReduction::Last, TResultReduction::Minimum,
                                           TResultReduction::Maximum, TResultReduction::Mean,
                                           TResultReduction::Integral};

// The plot file gets a marker in the shown text only; the box's item data keeps the bare name.
QString FileText(const std::string& file) {
    return file == ResultPlotFile ? QStringLiteral("%1 (plot file)").arg(ResultPlotFile) : FromStd(file);
}

/// Texts of the side file hold no tab or line end.
std::string OneLine(QString text) {
    // Tabs and line ends become spaces before trimming, so " q\taux\n" gives "q aux".
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return ToStd(text.trimmed());
}

// Replaces every entry; on ColumnBox the change of current text also fires ProposeCaption.
void Fill(QComboBox* box, const std::vector<std::string>& items) {
    box->clear();
    for (const std::string& s : items)
        box->addItem(FromStd(s));
}

} // namespace

QString QuantityDescription(const TResultQuantity& q) {
    if (q.Source == TResultQuantity::Print)
        return QStringLiteral("%1  =  PRINT %2 at the end").arg(FromStd(q.Caption), FromStd(q.Name));
    QString text =
        QStringLiteral("%1  =  %2 of %3 in %4")
            .arg(FromStd(q.Caption), FromStd(ReductionWord(q.Reduction)), FromStd(q.Name), FileText(q.File));
    if (q.Reduction == TResultReduction::Integral)
        text += QStringLiteral(" over %1")
                    .arg(q.XColumn.empty() ? QStringLiteral("the first column") : FromStd(q.XColumn));
    return text;
}

TResultQuantitiesDlg::TResultQuantitiesDlg(std::vector<TResultQuantity> quantities, TResultSources sources,
                                           QWidget* parent)
    : QDialog(parent), quantities_(std::move(quantities)), sources_(std::move(sources)) {
    setWindowTitle(QStringLiteral("Result Quantities"));
    QuantityList = new QListWidget(this);
    QuantityList->setObjectName(QStringLiteral("QuantityList"));
    AddBtn = new QPushButton(QStringLiteral("&Add"), this);
    RemoveBtn = new QPushButton(QStringLiteral("&Remove"), this);
    UpBtn = new QPushButton(QStringLiteral("&Up"), this);
    DownBtn = new QPushButton(QStringLiteral("&Down"), this);
    auto* buttons = new QVBoxLayout;
    // Add sits in the "New result" group instead, so only these three buttons stand beside the
    // list.
    for (QPushButton* b : {RemoveBtn, UpBtn, DownBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(QuantityList, 1);
    listRow->addLayout(buttons);

    ColumnRadio = new QRadioButton(QStringLiteral("Column of an output file"), this);
    PrintRadio = new QRadioButton(QStringLiteral("PRINT value at the end of the run"), this);
    FileBox = new QComboBox(this);
    for (const std::string& f : sources_.Files)
        FileBox->addItem(FileText(f), FromStd(f));
    ColumnBox = new QComboBox(this);
    ColumnBox->setEditable(true);
    ReductionBox = new QComboBox(this);
    for (TResultReduction r : Reductions)
        ReductionBox->addItem(FromStd(ReductionWord(r)));
    XColumnBox = new QComboBox(this);
    XColumnBox->setEditable(true);
    PrintBox = new QComboBox(this);
    Fill(PrintBox, sources_.PrintNames);
    CaptionEdit = new QLineEdit(this);
    CaptionEdit->setMaxLength(60);

    auto* add = new QGroupBox(QStringLiteral("New result"), this);
    auto* form = new QFormLayout(add);
    form->addRow(ColumnRadio);
    form->addRow(QStringLiteral("File"), FileBox);
    form->addRow(QStringLiteral("Column"), ColumnBox);
    form->addRow(QStringLiteral("Reduction"), ReductionBox);
    form->addRow(QStringLiteral("X column"), XColumnBox);
    form->addRow(PrintRadio);
    form->addRow(QStringLiteral("Name"), PrintBox);
    form->addRow(QStringLiteral("Caption"), CaptionEdit);
    form->addRow(AddBtn);

    auto* box = new QDialogButtonBox(this);
    OKBtn = box->addButton(QDialogButtonBox::Ok);
    CancelBtn = box->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listRow);
    layout->addWidget(add);
    layout->addWidget(box);

    // The lambda drops AddClick's bool result.
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(RemoveBtn, &QPushButton::clicked, this, &TResultQuantitiesDlg::RemoveClick);
    connect(UpBtn, &QPushButton::clicked, this, &TResultQuantitiesDlg::UpClick);
    connect(DownBtn, &QPushButton::clicked, this, &TResultQuantitiesDlg::DownClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileBox, &QComboBox::currentIndexChanged, this, &TResultQuantitiesDlg::FileChanged);
    connect(ColumnRadio, &QRadioButton::toggled, this, &TResultQuantitiesDlg::SourceChanged);
    connect(ColumnBox, &QComboBox::currentTextChanged, this, &TResultQuantitiesDlg::ProposeCaption);
    connect(ReductionBox, &QComboBox::currentIndexChanged, this, &TResultQuantitiesDlg::SourceChanged);
    connect(PrintBox, &QComboBox::currentTextChanged, this, &TResultQuantitiesDlg::ProposeCaption);

    // Checking the radio after the connections fires SourceChanged; the radios share a parent, so
    // auto-exclusivity leaves PrintRadio unchecked.
    ColumnRadio->setChecked(true);
    // Fills the column boxes for the first file, then sets the enabling and the caption.
    FileChanged();
    // Selects the first quantity when there is one.
    FillList(0);
}

void TResultQuantitiesDlg::FileChanged() {
    // Reads the item data rather than the shown text, so the plot file's marker is not part of the
    // name; with no files the name is empty and no columns are fetched.
    const std::string file = ToStd(FileBox->currentData().toString());
    const std::vector<std::string> columns =
        sources_.Columns && !file.empty() ? sources_.Columns(file) : std::vector<std::string>{};
    Fill(ColumnBox, columns);
    Fill(XColumnBox, columns);
    // The first column is the X of an integral unless another is chosen; the first Y the second one.
    if (ColumnBox->count() > 1)
        ColumnBox->setCurrentIndex(1);
    SourceChanged();
}

void TResultQuantitiesDlg::SourceChanged() {
    const bool column = ColumnRadio->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(FileBox), static_cast<QWidget*>(ColumnBox),
                       static_cast<QWidget*>(ReductionBox)})
        w->setEnabled(column);
    // The X column matters only for the integral of a column.
    XColumnBox->setEnabled(column &&
                           ReductionBox->currentIndex() == static_cast<int>(TResultReduction::Integral));
    PrintBox->setEnabled(!column);
    ProposeCaption();
}

void TResultQuantitiesDlg::ProposeCaption() {
    // Overwrites the caption field on every change of column, reduction, file or PRINT name, so a
    // typed caption must be entered last. For example, column " qaux" gives "QAUX " followed by
    // the reduction's word.
    if (ColumnRadio->isChecked())
        CaptionEdit->setText(ColumnBox->currentText().trimmed().toUpper() + QLatin1Char(' ') +
                             ReductionBox->currentText());
    else
        CaptionEdit->setText(PrintBox->currentText());
}

bool TResultQuantitiesDlg::AddClick() {
    TResultQuantity q;
    q.Caption = OneLine(CaptionEdit->text());
    if (ColumnRadio->isChecked()) {
        q.File = ToStd(FileBox->currentData().toString());
        q.Name = OneLine(ColumnBox->currentText());
        // The clamp keeps an index of -1 within the five entries of Reductions.
        q.Reduction = Reductions[std::clamp(ReductionBox->currentIndex(), 0, 4)];
        // X index 0 is the first column, which is the default, so XColumn stays empty; any other
        // choice is stored by its text.
        if (q.Reduction == TResultReduction::Integral && XColumnBox->currentIndex() != 0)
            q.XColumn = OneLine(XColumnBox->currentText());
    } else {
        q.Source = TResultQuantity::Print;
        q.Name = OneLine(PrintBox->currentText());
    }
    // A column quantity also needs a file. On failure quantities_ is left unchanged and the user
    // hears a beep.
    if (q.Caption.empty() || q.Name.empty() || (q.Source == TResultQuantity::Column && q.File.empty())) {
        Beep();
        return false;
    }
    quantities_.push_back(std::move(q));
    FillList(static_cast<int>(quantities_.size()) - 1);
    return true;
}

// Selects the row that took the removed one's place, or the new last row. Removing the only entry
// gives -1, which FillList leaves unselected.
void TResultQuantitiesDlg::RemoveClick() {
    const int row = QuantityList->currentRow();
    if (row < 0 || row >= static_cast<int>(quantities_.size()))
        return;
    quantities_.erase(quantities_.begin() + row);
    FillList(std::min(row, static_cast<int>(quantities_.size()) - 1));
}

void TResultQuantitiesDlg::UpClick() {
    const int row = QuantityList->currentRow();
    // The bounds check covers no selection (-1) and the first row, because Up and Down are enabled
    // whenever two or more entries exist, whatever is selected.
    if (row < 1 || row >= static_cast<int>(quantities_.size()))
        return;
    std::swap(quantities_[static_cast<std::size_t>(row)], quantities_[static_cast<std::size_t>(row) - 1]);
    FillList(row - 1);
}

void TResultQuantitiesDlg::DownClick() {
    const int row = QuantityList->currentRow();
    if (row < 0 || row + 1 >= static_cast<int>(quantities_.size()))
        return;
    std::swap(quantities_[static_cast<std::size_t>(row)], quantities_[static_cast<std::size_t>(row) + 1]);
    // The selection follows the moved entry.
    FillList(row + 1);
}

// A current index outside the new list leaves no row selected.
void TResultQuantitiesDlg::FillList(int current) {
    QuantityList->clear();
    for (const TResultQuantity& q : quantities_)
        QuantityList->addItem(QuantityDescription(q));
    if (current >= 0 && current < QuantityList->count())
        QuantityList->setCurrentRow(current);
    RemoveBtn->setEnabled(!quantities_.empty());
    UpBtn->setEnabled(quantities_.size() > 1);
    DownBtn->setEnabled(quantities_.size() > 1);
}

} // namespace bramoli

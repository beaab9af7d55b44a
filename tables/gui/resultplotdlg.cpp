/*
 * Builds one of two choice dialogs. "Plot Result" fills one box with the results and one with the
 * variables. "Overlay Column" lists the deck's output files and refills its column and X column
 * boxes from sources_.Columns each time the file changes. Both constructors end in Finish, which
 * adds the OK and Cancel row and wires it to accept and reject; the caller reads the boxes and
 * File() after exec().
 */
#include "resultplotdlg.h"

#include "qtconv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace bramoli {

namespace {

// Makes a combo box whose objectName is name, with one entry per string in order; an empty list
// gives an empty box.
QComboBox* Box(QWidget* parent, const char* name, const std::vector<std::string>& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const std::string& s : items)
        box->addItem(FromStd(s));
    return box;
}

} // namespace

TResultPlotDlg::TResultPlotDlg(const std::vector<std::string>& results,
                               const std::vector<std::string>& variables, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Plot Result"));
    ResultBox = Box(this, "ResultBox", results);
    VariableBox = Box(this, "VariableBox", variables);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Result"), ResultBox);
    form->addRow(QStringLiteral("Against"), VariableBox);
    Finish(form);
}

TResultPlotDlg::TResultPlotDlg(TResultSources sources, QWidget* parent)
    : QDialog(parent), sources_(std::move(sources)) {
    setWindowTitle(QStringLiteral("Overlay Column"));
    FileBox = new QComboBox(this);
    FileBox->setObjectName(QStringLiteral("FileBox"));
    // Each entry's data repeats the file name, and File() reads the data rather than the shown
    // text.
    for (const std::string& f : sources_.Files)
        FileBox->addItem(FromStd(f), FromStd(f));
    ColumnBox = Box(this, "ColumnBox", {});
    ColumnBox->setEditable(true);
    XColumnBox = Box(this, "XColumnBox", {});
    XColumnBox->setEditable(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("File"), FileBox);
    form->addRow(QStringLiteral("Column"), ColumnBox);
    form->addRow(QStringLiteral("X column"), XColumnBox);
    Finish(form);
    connect(FileBox, &QComboBox::currentIndexChanged, this, &TResultPlotDlg::FileChanged);
    // The first file became current while the box was filled, which was before the connection, so
    // the column boxes are filled here once by hand.
    FileChanged();
}

void TResultPlotDlg::Finish(QFormLayout* form) {
    auto* box = new QDialogButtonBox(this);
    OKBtn = box->addButton(QDialogButtonBox::Ok);
    CancelBtn = box->addButton(QDialogButtonBox::Cancel);
    form->addRow(box);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TResultPlotDlg::FileChanged() {
    const std::string file = File();
    const std::vector<std::string> columns =
        sources_.Columns && !file.empty() ? sources_.Columns(file) : std::vector<std::string>{};
    for (QComboBox* box : {ColumnBox, XColumnBox}) {
        box->clear();
        for (const std::string& c : columns)
            box->addItem(FromStd(c));
    }
    // With two or more columns, the plotted column defaults to the second while the X column stays
    // on the first.
    if (ColumnBox->count() > 1)
        ColumnBox->setCurrentIndex(1);
}

std::string TResultPlotDlg::File() const {
    // In the "Plot Result" form FileBox is null, so this is empty.
    return FileBox ? ToStd(FileBox->currentData().toString()) : std::string();
}

} // namespace bramoli

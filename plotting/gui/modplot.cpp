#include "modplot.h"

#include "axiscontrols.h"
#include "lib1.h"
#include "numericedit.h"
#include "platform.h"
#include "plotpainter.h"
#include "qtconv.h"
#include "stylepicker.h"
#include "widgetnames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace bramoli {

namespace {

/// The edited text in the encoding of the text it replaces, cut to at most max characters and bytes.
/// An unchanged text gives back the same bytes.
std::string Stored(QString text, const std::string& was, std::size_t max) {
    const TextEncoding encoding = DetectEncoding(was);
    if (static_cast<std::size_t>(text.size()) > max)
        text.truncate(static_cast<qsizetype>(max));
    std::string bytes = EncodeText(text.toStdString(), encoding);
    // Characters of more than one byte can still pass the field's size.
    while (bytes.size() > max && !text.isEmpty()) {
        text.chop(1);
        bytes = EncodeText(text.toStdString(), encoding);
    }
    return bytes;
}

QString LimitText(const RealFormat& format, Real value) {
    return QString::fromStdString(FormatReal(format, value));
}

/// The entry of a line in the line list: "Y vs. " cut to 25 characters, then X, cut to 45 in all.
QString LineEntry(const TPlotLine& line) {
    return (FromStoredText(line.YName) + QStringLiteral(" vs. "))
        .left(25)
        .append(FromStoredText(line.XName))
        .left(45);
}

} // namespace

TModPlot::TModPlot(TPlotDocument& plot, QWidget* parent) : QDialog(parent), plot_(plot) {
    FormCreate();
    FormActivate();
}

QWidget* TModPlot::MakeAxisGroup(const QString& title, char axis) {
    const bool x = axis == 'X';
    auto* group = new QGroupBox(title);
    group->setObjectName(x ? QStringLiteral("XAxisGroup") : QStringLiteral("YAxisGroup"));

    const TAxisControls c = MakeAxisControls(axis, {QStringLiteral("E"), QStringLiteral("F")});
    auto* label = Named(new QLineEdit, x ? "XAxisLabel" : "YAxisLabel");
    auto* grid = Named(new QCheckBox(QStringLiteral("Gridlines")), x ? "XGridlines" : "YGridLines");

    auto* layout = new QGridLayout(group);
    const int row = AddAxisRows(layout, 0, c);
    layout->addWidget(new QLabel(QStringLiteral("Title")), row, 0);
    layout->addWidget(label, row, 1);
    layout->addWidget(grid, row + 1, 0, 1, 2);

    TakeAxis(axis, c);
    (x ? XAxisLabel : YAxisLabel) = label;
    (x ? XGridlines : YGridLines) = grid;
    return group;
}

void TModPlot::FormCreate() {
    setWindowTitle(QStringLiteral("Modify Plot"));

    PlotLineBox = Named(new QComboBox, "PlotLineBox");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Plot")));
    top->addWidget(PlotLineBox, 1);

    auto* axes = new QHBoxLayout;
    axes->addWidget(MakeAxisGroup(QStringLiteral("X-Axis"), 'X'));
    axes->addWidget(MakeAxisGroup(QStringLiteral("Y-Axis"), 'Y'));

    SpinLine = Named(new TStylePicker(TStylePicker::Kind::Line), "SpinLine");
    SpinSymbol = Named(new TStylePicker(TStylePicker::Kind::Symbol), "SpinSymbol");
    SpinColor = Named(new TStylePicker(TStylePicker::Kind::Color), "SpinColor");
    SpinLine->Preview()->setObjectName(QStringLiteral("PaintLine"));
    SpinSymbol->Preview()->setObjectName(QStringLiteral("PaintSymbol"));
    SpinColor->Preview()->setObjectName(QStringLiteral("PaintColor"));
    SmoothingBox = Named(new QCheckBox(QStringLiteral("Smoothing")), "SmoothingBox");
    LegendBox = Named(new QCheckBox(QStringLiteral("Legend")), "LegendBox");
    FromRowLabel = Named(new QLabel(QStringLiteral("From Row")), "FromRowLabel");
    ToRowLabel = Named(new QLabel(QStringLiteral("To Row")), "ToRowLabel");
    FromRowV = Named(new QLineEdit, "FromRowV");
    ToRowV = Named(new QLineEdit, "ToRowV");

    auto* lineGrid = new QGridLayout;
    lineGrid->addWidget(new QLabel(QStringLiteral("Line")), 0, 0);
    lineGrid->addWidget(SpinLine, 1, 0);
    lineGrid->addWidget(new QLabel(QStringLiteral("Symbol")), 0, 1);
    lineGrid->addWidget(SpinSymbol, 1, 1);
    lineGrid->addWidget(new QLabel(QStringLiteral("Color")), 0, 2);
    lineGrid->addWidget(SpinColor, 1, 2);
    lineGrid->addWidget(SmoothingBox, 2, 0);
    lineGrid->addWidget(LegendBox, 2, 1);
    lineGrid->addWidget(FromRowLabel, 3, 0);
    lineGrid->addWidget(FromRowV, 4, 0);
    lineGrid->addWidget(ToRowLabel, 3, 1);
    lineGrid->addWidget(ToRowV, 4, 1);

    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    Delete = Named(new QPushButton(QStringLiteral("Delete")), "Delete");
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(Delete);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(axes);
    main->addLayout(lineGrid);
    main->addLayout(buttons);

    connect(PlotLineBox, &QComboBox::activated, this, &TModPlot::PlotLineBoxClick);
    connect(OKBtn, &QPushButton::clicked, this, &TModPlot::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Delete, &QPushButton::clicked, this, &TModPlot::DeleteClick);
}

void TModPlot::FormActivate() {
    const TPlotRecord& r = plot_.Record;
    setWindowTitle(QStringLiteral("Modify ") + FromStoredText(plot_.Caption));

    PlotLineBox->clear();
    for (const TPlotLine& line : r.Lines)
        PlotLineBox->addItem(LineEntry(line));
    currentLine_ = static_cast<int>(r.Lines.size());
    PlotLineBox->setCurrentIndex(currentLine_ - 1);

    XAxisLabel->setText(FromStoredText(r.XTitle));
    YAxisLabel->setText(FromStoredText(r.YTitle));
    (r.XLog ? LogX : LinearX)->setChecked(true);
    (r.YLog ? LogY : LinearY)->setChecked(true);
    shownMinX_ = LimitText(r.XFormat, r.XMin);
    shownMaxX_ = LimitText(r.XFormat, r.XMax);
    shownMinY_ = LimitText(r.YFormat, r.YMin);
    shownMaxY_ = LimitText(r.YFormat, r.YMax);
    MinXV->setText(shownMinX_);
    MaxXV->setText(shownMaxX_);
    MinYV->setText(shownMinY_);
    MaxYV->setText(shownMaxY_);
    XStyle->setCurrentIndex(r.XFormat.Fixed ? 1 : 0);
    YStyle->setCurrentIndex(r.YFormat.Fixed ? 1 : 0);
    // Digits outside 0..9 (from a damaged file) leave the box empty; OK then keeps them.
    XDigits->setCurrentIndex(r.XFormat.Decimals <= 9 ? r.XFormat.Decimals : -1);
    YDigits->setCurrentIndex(r.YFormat.Decimals <= 9 ? r.YFormat.Decimals : -1);
    TicksVX->setText(QString::number(r.XTicks));
    TicksVY->setText(QString::number(r.YTicks));
    XGridlines->setChecked(r.XGrid);
    YGridLines->setChecked(r.YGrid);
    LegendBox->setChecked(r.Legend);

    SetPlotLineInfo();
}

void TModPlot::SetPlotLineInfo() {
    // A plot without lines (from a damaged file) has no line to show.
    const auto& lines = plot_.Record.Lines;
    const TPlotLine* line = currentLine_ >= 1 && currentLine_ <= static_cast<int>(lines.size())
                                ? &lines[static_cast<std::size_t>(currentLine_ - 1)]
                                : nullptr;
    if (line) {
        // The pickers show what is drawn: symbols above 15 count from 1 again, unknown colours are
        // black and unknown styles draw no line. OK keeps the stored index while a picker still
        // shows what it was given.
        shownStyle_ = line->Style >= 0 && line->Style < SpinLine->Count() ? line->Style : PlotStyleNone;
        shownSymbol_ = SymbolShape(line->Symbol);
        shownColor_ = line->Color >= 0 && line->Color < SpinColor->Count() ? line->Color : 0;
        SpinLine->SetIndex(shownStyle_);
        SpinSymbol->SetIndex(shownSymbol_);
        SpinColor->SetIndex(shownColor_);
        SmoothingBox->setChecked(line->Smoothing);
        shownFrom_ = QString::number(line->FromRow);
        shownTo_ = QString::number(line->ToRow);
        FromRowV->setText(shownFrom_);
        ToRowV->setText(shownTo_);
    }
    const bool editable = line && line->RowRangeEditable != 0;
    for (QWidget* w : {static_cast<QWidget*>(FromRowLabel), static_cast<QWidget*>(FromRowV),
                       static_cast<QWidget*>(ToRowLabel), static_cast<QWidget*>(ToRowV)})
        w->setVisible(editable);
}

void TModPlot::PlotLineBoxClick() {
    currentLine_ = PlotLineBox->currentIndex() + 1;
    SetPlotLineInfo();
}

namespace {

/// Reads one limit into `value` and says whether it was accepted. A limit whose text is still the
/// `shown` one keeps its stored value, which the text may show rounded; a typed one is read with
/// ReadNumericEdit. With `above` the limit must be greater than it; on a logarithmic axis values of 0 or less
/// are refused like a failed rule.
bool ReadLimit(QLineEdit* edit, QString& shown, Real& value, const Real* above, bool logarithmic) {
    bool ok = true;
    Real read = value;
    if (edit->text() == shown) {
        if (above && !(read > *above))
            RejectNumericEntry(edit, ok);
    } else {
        read = ReadNumericEdit(edit, above ? *above : 0, 0, above ? 1 : 0, ok);
    }
    if (ok && logarithmic && read <= 0)
        RejectNumericEntry(edit, ok);
    if (ok) {
        value = read;
        shown = edit->text(); // what the edit now shows is what is stored
    }
    return ok;
}

} // namespace

QLineEdit* TModPlot::ReadLimits() {
    TPlotRecord& r = plot_.Record;
    struct Limit {
        QLineEdit* Edit;
        QString& Shown;
        Real& Value;
        const Real* Above;
        bool Log;
    };
    // In this order, each stored as soon as it is accepted (a maximum is checked against the minimum
    // just stored); the first failure stops the reading.
    const Limit limits[] = {{MinXV, shownMinX_, r.XMin, nullptr, LogX->isChecked()},
                            {MaxXV, shownMaxX_, r.XMax, &r.XMin, LogX->isChecked()},
                            {MinYV, shownMinY_, r.YMin, nullptr, LogY->isChecked()},
                            {MaxYV, shownMaxY_, r.YMax, &r.YMin, LogY->isChecked()}};
    for (const Limit& limit : limits)
        if (!ReadLimit(limit.Edit, limit.Shown, limit.Value, limit.Above, limit.Log))
            return limit.Edit;
    return nullptr;
}

QLineEdit* TModPlot::ReadTicks() {
    // A tick count of 0 or less gives no tick step: it is refused like text that is no whole number.
    bool ok = true;
    const int x = ReadWholeNumberEdit(TicksVX, 1, ok);
    if (!ok)
        return TicksVX;
    plot_.Record.XTicks = x;
    const int y = ReadWholeNumberEdit(TicksVY, 1, ok);
    if (!ok)
        return TicksVY;
    plot_.Record.YTicks = y;
    return nullptr;
}

QLineEdit* TModPlot::StoreRowRange(TPlotLine& line) {
    // Untouched entries leave the range as it is, even where the rules below would move To.
    if (FromRowV->text() == shownFrom_ && ToRowV->text() == shownTo_)
        return nullptr;
    std::optional<int> from = ParseInteger(FromRowV->text().toStdString());
    if (!from || *from <= 0)
        from = 1;
    int to = line.ToRow;
    if (const std::optional<int> typed = ParseInteger(ToRowV->text().toStdString()))
        to = *typed <= line.SourceRowCount && *typed > *from ? *typed : line.SourceRowCount;

    // The values are not read again from the source file, so the new range must lie within the rows
    // the line holds; the values outside it are dropped.
    const int points = static_cast<int>(std::min(line.X.size(), line.Y.size()));
    const long long first = line.FromRow;
    const long long last = first + points - 1;
    if (*from < first || *from > last || to < *from || to > last) {
        QLineEdit* const bad = *from < first || *from > last ? FromRowV : ToRowV;
        ShowMsg(QStringLiteral("This line holds the values of rows %1 to %2 only: choose rows within them.")
                    .arg(first)
                    .arg(last),
                MsgKind::Error, true);
        return bad;
    }
    const auto skip = static_cast<std::ptrdiff_t>(*from - first);
    const auto keep = static_cast<std::ptrdiff_t>(to - *from + 1);
    line.X = std::vector<double>(line.X.begin() + skip, line.X.begin() + skip + keep);
    line.Y = std::vector<double>(line.Y.begin() + skip, line.Y.begin() + skip + keep);
    line.FromRow = *from;
    line.ToRow = to;
    shownFrom_ = FromRowV->text();
    shownTo_ = ToRowV->text();
    return nullptr;
}

void TModPlot::OKBtnClick() {
    TPlotRecord& r = plot_.Record;
    r.Legend = LegendBox->isChecked();
    r.XTitle = Stored(XAxisLabel->text(), r.XTitle, PlotTitleMax);
    r.YTitle = Stored(YAxisLabel->text(), r.YTitle, PlotTitleMax);
    r.XGrid = XGridlines->isChecked();
    r.YGrid = YGridLines->isChecked();

    QLineEdit* const badLimit = ReadLimits();
    QLineEdit* const badTicks = ReadTicks();

    r.XLog = LogX->isChecked();
    r.YLog = LogY->isChecked();
    r.XFormat.Fixed = XStyle->currentIndex() == 1;
    r.YFormat.Fixed = YStyle->currentIndex() == 1;
    if (XDigits->currentIndex() >= 0)
        r.XFormat.Decimals = static_cast<int16_t>(XDigits->currentIndex());
    if (YDigits->currentIndex() >= 0)
        r.YFormat.Decimals = static_cast<int16_t>(YDigits->currentIndex());

    QLineEdit* badRows = nullptr;
    currentLine_ = PlotLineBox->currentIndex() + 1;
    if (currentLine_ >= 1 && currentLine_ <= static_cast<int>(r.Lines.size())) {
        TPlotLine& line = r.Lines[static_cast<std::size_t>(currentLine_ - 1)];
        if (line.RowRangeEditable != 0)
            badRows = StoreRowRange(line);
        if (SpinLine->Index() != shownStyle_)
            line.Style = shownStyle_ = SpinLine->Index();
        if (SpinSymbol->Index() != shownSymbol_)
            line.Symbol = shownSymbol_ = SpinSymbol->Index();
        if (SpinColor->Index() != shownColor_)
            line.Color = shownColor_ = SpinColor->Index();
        line.Smoothing = SmoothingBox->isChecked();
    }

    if (!badLimit && !badTicks && !badRows) {
        accept();
        return;
    }
    // The dialog stays open on the first entry that failed.
    QLineEdit* const bad = badLimit ? badLimit : badTicks ? badTicks : badRows;
    bad->setFocus();
    bad->selectAll();
}

void TModPlot::DeleteClick() {
    std::vector<TPlotLine>& lines = plot_.Record.Lines;
    const int chosen = PlotLineBox->currentIndex() + 1;
    if (chosen < 1 || chosen > static_cast<int>(lines.size()))
        return;
    if (lines.size() == 1) {
        // The window goes with its only line; the caller releases it once the dialog has closed.
        closesPlot_ = true;
    } else {
        // The following lines move down one place and keep the numbers in their records.
        lines.erase(lines.begin() + (chosen - 1));
        lineDeleted_ = true;
    }
    accept();
}

} // namespace bramoli

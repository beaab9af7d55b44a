/*
 * Builds the design-of-experiments dialog: a method box with size, levels, seed and two option
 * checks, above a grid with one row per table variable. Each row holds its range, a distribution
 * combo box and up to two parameters. Settings is the single reader of all entries. EntriesChanged
 * calls it on each edit to show the run count or the first problem in RunsLabel. OKBtnClick calls
 * it once more and stores the plan in accepted_ only when it is valid. The Methods and
 * Distributions arrays turn combo box indexes into enums.
 */
#include "designdlg.h"

#include "lib1.h"
#include "planfill.h"
#include "platform.h"
#include "qtconv.h"
#include "widgetnames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>

namespace bramoli {

namespace {

// Listed in the order of MethodBox's items, because the box's index is looked up here; the two
// lists must change together.
const TPlanMethod Methods[] = {TPlanMethod::Factorial, TPlanMethod::LatinHypercube, TPlanMethod::Sobol,
                               TPlanMethod::Morris, TPlanMethod::Saltelli};
// Listed in the order of each row's distribution combo box items.
const TDistribution Distributions[] = {TDistribution::Uniform, TDistribution::Normal,
                                       TDistribution::Triangular, TDistribution::Levels};

// Seventeen significant digits let a double go to text and back unchanged, so an untouched range
// reads back as the same number.
QString Number(double v) {
    return QString::number(v, 'g', 17);
}

// Surrounding blanks are ignored. The text is parsed as Real and only then widened to double.
std::optional<double> ReadNumber(const QString& text) {
    Real v = 0;
    if (!TryParseReal(ToStd(text.trimmed()), v))
        return std::nullopt;
    return static_cast<double>(v);
}

// Accepts only a string that is a whole number from start to end. "12" gives 12, while "", "12x"
// and "1.5" give none. For an unsigned T a leading '-' fails, and so does a value out of T's
// range.
template <class T> std::optional<T> ReadWhole(const QString& text) {
    const std::string s = ToStd(text.trimmed());
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// A cell with no item reads as empty text instead of being dereferenced.
QString ItemText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TDesignDlg::TDesignDlg(const TTable& table, const TDeckConstantList& constants, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Design of Experiments"));
    MethodBox = Named(new QComboBox, "MethodBox");
    MethodBox->addItems({QStringLiteral("Full factorial"), QStringLiteral("Latin hypercube"),
                         QStringLiteral("Sobol sequence"), QStringLiteral("Morris trajectories (screening)"),
                         QStringLiteral("Saltelli (Sobol indices)")});
    SizeLabel = new QLabel;
    SizeEdit = Named(new QLineEdit(QStringLiteral("20")), "SizeEdit");
    LevelsEdit = Named(new QLineEdit(QStringLiteral("3")), "LevelsEdit");
    SeedEdit = Named(new QLineEdit(QStringLiteral("1")), "SeedEdit");
    ScrambledCheck = Named(new QCheckBox(QStringLiteral("Scrambled")), "ScrambledCheck");
    MaximinCheck = Named(new QCheckBox(QStringLiteral("Maximin (spread the points)")), "MaximinCheck");
    RunsLabel = Named(new QLabel, "RunsLabel");
    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    OKBtn->setDefault(true);

    VariableGrid =
        Named(new QTableWidget(static_cast<int>(table.Variables.size()), ColCount), "VariableGrid");
    VariableGrid->setHorizontalHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Min"),
                                             QStringLiteral("Max"), QStringLiteral("Distribution"),
                                             QStringLiteral("Mean / peak / levels"),
                                             QStringLiteral("Std. dev.")});
    VariableGrid->verticalHeader()->hide();
    // When no deck constant describes a range, every variable starts ticked; otherwise only the
    // variables with a described range do.
    bool anyRange = false;
    for (const TFormVariable& c : constants)
        anyRange = anyRange || HasDescribedRange(c);
    for (std::size_t i = 0; i < table.Variables.size(); ++i) {
        const TTableVariable& tv = table.Variables[i];
        const std::string name = TrimmedBoth(tv.Name);
        TPlanVariable v;
        v.Name = name;
        bool described = false;
        // A constant matches when its trimmed name equals the upper-cased variable name; if
        // several match, the last one wins.
        for (const TFormVariable& c : constants)
            if (TrimmedBoth(c.Name) == UpperCase(name)) {
                v = PlanVariableFor(c);
                described = HasDescribedRange(c);
            }
        // Without a described range, the range collapses onto the value in run 1: 2.5 gives Min =
        // Max = 2.5. A value from TableUndefinedFrom up is not taken and leaves the plan
        // variable's own defaults.
        if (!described && table.RunCount > 0 && tv.Values[1] < TableUndefinedFrom)
            v.Min = v.Max = static_cast<double>(tv.Values[1]);
        const int row = static_cast<int>(i);
        auto* nameItem = new QTableWidgetItem(FromStd(name));
        // The name cell can be ticked but not edited.
        nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        nameItem->setCheckState(described || !anyRange ? Qt::Checked : Qt::Unchecked);
        VariableGrid->setItem(row, ColName, nameItem);
        VariableGrid->setItem(row, ColMin, new QTableWidgetItem(Number(v.Min)));
        VariableGrid->setItem(row, ColMax, new QTableWidgetItem(Number(v.Max)));
        auto* distribution = new QComboBox;
        // Each row's combo box gets its own object name, such as Distribution0 for the first row.
        distribution->setObjectName(QStringLiteral("Distribution%1").arg(row));
        distribution->addItems({QStringLiteral("uniform"), QStringLiteral("normal"),
                                QStringLiteral("triangular"), QStringLiteral("levels")});
        VariableGrid->setCellWidget(row, ColDistribution, distribution);
        // Both parameter cells get an empty item, so the slot below can set their text without a
        // null check.
        VariableGrid->setItem(row, ColFirst, new QTableWidgetItem(QString()));
        VariableGrid->setItem(row, ColSecond, new QTableWidgetItem(QString()));
        // Choosing a distribution overwrites both parameter cells with suggestions taken from the
        // row's current range.
        connect(distribution, &QComboBox::currentIndexChanged, this, [this, row](int index) {
            // Suggestions for the new distribution's parameters, from the range as it stands.
            const double low = ReadNumber(ItemText(VariableGrid, row, ColMin)).value_or(0);
            const double high = ReadNumber(ItemText(VariableGrid, row, ColMax)).value_or(low);
            QString first, second;
            if (Distributions[index] == TDistribution::Normal) {
                first = Number((low + high) / 2);
                // The mean is the middle of the range and the standard deviation a quarter of its
                // width: 0..8 gives mean 4 and deviation 2. An empty or reversed range falls back
                // to 1.
                second = Number(high > low ? (high - low) / 4 : 1.0);
            } else if (Distributions[index] == TDistribution::Triangular) {
                first = Number((low + high) / 2);
            }
            // For uniform and levels both texts are empty, so both cells are cleared; triangular
            // clears only the second.
            VariableGrid->item(row, ColFirst)->setText(first);
            VariableGrid->item(row, ColSecond)->setText(second);
            EntriesChanged();
        });
    }
    VariableGrid->resizeColumnsToContents();
    VariableGrid->horizontalHeader()->setStretchLastSection(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Method"), MethodBox);
    form->addRow(SizeLabel, SizeEdit);
    form->addRow(QStringLiteral("Levels"), LevelsEdit);
    form->addRow(QStringLiteral("Seed"), SeedEdit);
    auto* checks = new QHBoxLayout;
    checks->addWidget(ScrambledCheck);
    checks->addWidget(MaximinCheck);
    checks->addStretch(1);
    form->addRow(checks);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RunsLabel, 1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(VariableGrid, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // Latin hypercube is selected before the signal is connected, so no slot runs while the dialog
    // is half built; MethodChanged below applies the choice once.
    MethodBox->setCurrentIndex(1);
    connect(MethodBox, &QComboBox::currentIndexChanged, this, &TDesignDlg::MethodChanged);
    for (QLineEdit* e : {SizeEdit, LevelsEdit, SeedEdit})
        connect(e, &QLineEdit::textChanged, this, &TDesignDlg::EntriesChanged);
    connect(VariableGrid, &QTableWidget::itemChanged, this, &TDesignDlg::EntriesChanged);
    connect(OKBtn, &QPushButton::clicked, this, &TDesignDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    MethodChanged();
}

void TDesignDlg::MethodChanged() {
    // A box with no selection (index -1) is read as the first method.
    const TPlanMethod m = Methods[std::max(0, MethodBox->currentIndex())];
    static const char* const sizeTexts[] = {"Runs", "Runs", "Runs", "Trajectories", "Base samples N"};
    SizeLabel->setText(QString::fromLatin1(sizeTexts[MethodBox->currentIndex()]));
    SizeEdit->setEnabled(m != TPlanMethod::Factorial);
    LevelsEdit->setEnabled(m == TPlanMethod::Factorial || m == TPlanMethod::Morris);
    // Morris needs an even number of levels, so an odd entry such as the default 3 becomes 4. Text
    // that is not a number reads as 0 and is left as it is.
    if (m == TPlanMethod::Morris && (LevelsEdit->text().toInt() % 2 != 0))
        LevelsEdit->setText(QStringLiteral("4"));
    // Settings reads these checks only while they are enabled, so a tick left on under another
    // method has no effect.
    ScrambledCheck->setEnabled(m == TPlanMethod::Sobol || m == TPlanMethod::Saltelli);
    MaximinCheck->setEnabled(m == TPlanMethod::LatinHypercube);
    EntriesChanged();
}

std::optional<TPlanSettings> TDesignDlg::Settings(std::string& error) const {
    TPlanSettings s;
    s.Method = Methods[std::max(0, MethodBox->currentIndex())];
    const auto size = ReadWhole<int>(SizeEdit->text());
    const auto levels = ReadWhole<int>(LevelsEdit->text());
    const auto seed = ReadWhole<std::uint64_t>(SeedEdit->text());
    // The size is required only for methods other than Factorial, and levels only for Factorial
    // and Morris; the seed is always required.
    if (s.Method != TPlanMethod::Factorial && !size) {
        error = "\"" + ToStd(SizeLabel->text()) + "\" is not a whole number.";
        return std::nullopt;
    }
    if ((s.Method == TPlanMethod::Factorial || s.Method == TPlanMethod::Morris) && !levels) {
        error = "\"Levels\" is not a whole number.";
        return std::nullopt;
    }
    if (!seed) {
        error = "The seed is not a whole number from 0 on.";
        return std::nullopt;
    }
    // A size or levels value the method does not need becomes 0 or 3.
    s.Size = size.value_or(0);
    s.Levels = levels.value_or(3);
    s.Seed = *seed;
    s.Scrambled = ScrambledCheck->isEnabled() && ScrambledCheck->isChecked();
    s.Maximin = MaximinCheck->isEnabled() && MaximinCheck->isChecked();
    for (int row = 0; row < VariableGrid->rowCount(); ++row) {
        // Unticked variables are left out of the plan entirely.
        if (VariableGrid->item(row, ColName)->checkState() != Qt::Checked)
            continue;
        TPlanVariable v;
        v.Name = ToStd(ItemText(VariableGrid, row, ColName));
        const auto* box = qobject_cast<const QComboBox*>(VariableGrid->cellWidget(row, ColDistribution));
        v.Distribution = Distributions[std::max(0, box->currentIndex())];
        const auto low = ReadNumber(ItemText(VariableGrid, row, ColMin));
        const auto high = ReadNumber(ItemText(VariableGrid, row, ColMax));
        if (!low || !high) {
            error = "The range of " + v.Name + " is not two numbers.";
            return std::nullopt;
        }
        v.Min = *low;
        v.Max = *high;
        const QString first = ItemText(VariableGrid, row, ColFirst);
        if (v.Distribution == TDistribution::Normal || v.Distribution == TDistribution::Triangular) {
            const auto a = ReadNumber(first);
            const auto b = ReadNumber(ItemText(VariableGrid, row, ColSecond));
            // Normal needs both numbers, triangular only its peak. A second number given for
            // triangular is still stored as StdDev.
            if (!a || (v.Distribution == TDistribution::Normal && !b)) {
                error =
                    v.Distribution == TDistribution::Normal
                        ? "The normal distribution of " + v.Name + " needs a mean and a standard deviation."
                        : "The triangular distribution of " + v.Name + " needs its peak.";
                return std::nullopt;
            }
            (v.Distribution == TDistribution::Normal ? v.Mean : v.Mode) = *a;
            if (b)
                v.StdDev = *b;
        } else if (v.Distribution == TDistribution::Levels) {
            // Levels are separated by ';' and blank pieces are skipped. "1; 2; 5" gives 1, 2, 5
            // and "1;;2" gives 1, 2, while "1; x" is refused with "x" named.
            for (const QString& part : first.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const auto l = ReadNumber(part);
                if (!l) {
                    error = "\"" + ToStd(part.trimmed()) + "\" is not a level of " + v.Name + ".";
                    return std::nullopt;
                }
                v.Levels.push_back(*l);
            }
        }
        s.Variables.push_back(std::move(v));
    }
    // PlanRunCount judges the whole plan and writes its own error. The count must then fit a
    // table: more than TableMaxRuns is refused, with both numbers in the message.
    const auto runs = PlanRunCount(s, error);
    if (!runs)
        return std::nullopt;
    if (*runs > static_cast<std::size_t>(TableMaxRuns)) {
        error = "The plan has " + std::to_string(*runs) + " runs; a table holds at most " +
                std::to_string(TableMaxRuns) + ".";
        return std::nullopt;
    }
    return s;
}

// Runs on every edit and on each method change. A valid plan shows its count, such as "20 runs";
// otherwise the first error is shown.
void TDesignDlg::EntriesChanged() {
    std::string error;
    const auto s = Settings(error);
    if (!s) {
        RunsLabel->setText(FromStd(error));
        return;
    }
    RunsLabel->setText(QStringLiteral("%1 runs").arg(PlanRunCount(*s, error).value_or(0)));
}

// The dialog stays open on an error. Only a valid plan is copied into accepted_, which Accepted
// returns once the dialog is accepted.
void TDesignDlg::OKBtnClick() {
    std::string error;
    const auto s = Settings(error);
    if (!s) {
        ShowMsg(FromStd(error), MsgKind::Error, true);
        return;
    }
    accepted_ = *s;
    accept();
}

} // namespace bramoli

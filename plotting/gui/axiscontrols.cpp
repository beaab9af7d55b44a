/*
 * Builds one axis's controls, lays them out in a grid and hands them to a dialog's named fields. A
 * dialog calls these in order for each axis: MakeAxisControls creates the widgets under names
 * chosen by the axis letter, AddAxisRows places them from a given row on, and
 * TAxisFields::TakeAxis copies the pointers into the X or Y members.
 */
#include "axiscontrols.h"

#include "widgetnames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace bramoli {

TAxisControls MakeAxisControls(char axis, const QStringList& formats) {
    // Any letter other than 'X' gets the Y names.
    const bool x = axis == 'X';
    TAxisControls c;
    c.Min = Named(new QLineEdit, x ? "MinXV" : "MinYV");
    c.Max = Named(new QLineEdit, x ? "MaxXV" : "MaxYV");
    c.Linear = Named(new QRadioButton(QStringLiteral("Linear")), x ? "LinearX" : "LinearY");
    c.Log = Named(new QRadioButton(QStringLiteral("Log")), x ? "LogX" : "LogY");
    c.Ticks = Named(new QLineEdit, x ? "TicksVX" : "TicksVY");
    c.Style = Named(new QComboBox, x ? "XStyle" : "YStyle");
    c.Style->addItems(formats);
    c.Digits = Named(new QComboBox, x ? "XDigits" : "YDigits");
    // Entry d holds the text of d, so a box's current index is the digit count itself.
    for (int d = 0; d <= 9; ++d)
        c.Digits->addItem(QString::number(d));
    return c;
}

// Each call fills five rows (Minimum, Maximum, the Linear/Log pair across both columns, No. of
// Ticks, Format), so starting at row 0 it returns 5.
int AddAxisRows(QGridLayout* grid, int row, const TAxisControls& c) {
    grid->addWidget(new QLabel(QStringLiteral("Minimum")), row, 0);
    grid->addWidget(c.Min, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum")), row, 0);
    grid->addWidget(c.Max, row++, 1);
    auto* scale = new QHBoxLayout;
    scale->addWidget(c.Linear);
    scale->addWidget(c.Log);
    grid->addLayout(scale, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("No. of Ticks")), row, 0);
    grid->addWidget(c.Ticks, row++, 1);
    auto* format = new QHBoxLayout;
    format->addWidget(c.Style);
    format->addWidget(c.Digits);
    grid->addWidget(new QLabel(QStringLiteral("Format")), row, 0);
    grid->addLayout(format, row++, 1);
    return row;
}

void TAxisFields::TakeAxis(char axis, const TAxisControls& c) {
    const bool x = axis == 'X';
    (x ? MinXV : MinYV) = c.Min;
    (x ? MaxXV : MaxYV) = c.Max;
    (x ? LinearX : LinearY) = c.Linear;
    (x ? LogX : LogY) = c.Log;
    (x ? TicksVX : TicksVY) = c.Ticks;
    (x ? XStyle : YStyle) = c.Style;
    (x ? XDigits : YDigits) = c.Digits;
}

} // namespace bramoli

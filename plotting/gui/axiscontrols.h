// The axis controls both plot dialogs show for X and for Y: Minimum, Maximum, Linear/Log, No. of Ticks
// and the Format pair, named after their axis (MinXV, LogY, XStyle, ...), and their rows in a grid.
#pragma once

#include <QStringList>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace bramoli {

struct TAxisControls {
    QLineEdit* Min = nullptr;
    QLineEdit* Max = nullptr;
    QRadioButton* Linear = nullptr;
    QRadioButton* Log = nullptr;
    QLineEdit* Ticks = nullptr;
    QComboBox* Style = nullptr;  ///< the format letters, in the dialog's order
    QComboBox* Digits = nullptr; ///< "0" to "9"
};

/// Makes the controls of axis 'X' or 'Y'; the format box lists formats in the order given.
TAxisControls MakeAxisControls(char axis, const QStringList& formats);

/// Lays the controls out from row on, with their labels; returns the next free row.
int AddAxisRows(QGridLayout* grid, int row, const TAxisControls& c);

/// The axis controls of a plot dialog under their names.
struct TAxisFields {
    QLineEdit* MinXV = nullptr;
    QLineEdit* MaxXV = nullptr;
    QLineEdit* MinYV = nullptr;
    QLineEdit* MaxYV = nullptr;
    QRadioButton* LinearX = nullptr;
    QRadioButton* LogX = nullptr;
    QRadioButton* LinearY = nullptr;
    QRadioButton* LogY = nullptr;
    QLineEdit* TicksVX = nullptr;
    QLineEdit* TicksVY = nullptr;
    QComboBox* XStyle = nullptr;
    QComboBox* YStyle = nullptr;
    QComboBox* XDigits = nullptr;
    QComboBox* YDigits = nullptr;

    /// Takes the controls of axis 'X' or 'Y' under their names.
    void TakeAxis(char axis, const TAxisControls& c);
};

} // namespace bramoli

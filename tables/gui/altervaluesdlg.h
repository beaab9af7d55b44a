// The alter dialog: fills runs First Run .. Last Run of one variable with "Enter value" ("Clear
// Values") or with values that go from the first value by a last value, an increment or a multiplier
// ("Set Values"). OK fills and closes, "Apply" fills and stays open. Every fill calls OnTableChanged, so
// the caller can redraw its grid while the dialog stays open.
#pragma once

#include "tableedit.h"
#include "tablemodel.h"

#include <QDialog>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace bramoli {

class TAlterValuesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAlterValuesDlg(TTable& table, QWidget* parent = nullptr);

    /// Shows the table's alter runs and its variables, the first one chosen. Runs on construction.
    void FormActivate();
    /// Fills the runs as the controls say; a refused entry is selected and focused with a beep.
    /// Returns whether the table was filled.
    bool FillTable();
    void OKBtnClick();
    void Button1Click();
    /// Sets the mode and the mode panel's caption.
    void SetMode(TAlterMode mode);
    TAlterMode Mode() const { return mode_; }
    /// Opens the mode menu at the mode panel (a mouse press on the panel does this).
    void PopupModeMenu();

    /// Called after each fill (OK or "Apply").
    std::function<void()> OnTableChanged;
    /// Whether a fill changed the table since the dialog was made.
    bool TableChanged() const { return changed_; }

    QLineEdit* FirstRunV = nullptr;
    QLineEdit* LastRunV = nullptr;
    QListWidget* ListBox = nullptr;
    QRadioButton* ClearValues = nullptr;
    QRadioButton* SetValues = nullptr;
    QLabel* FirstValueLabel = nullptr;
    QLineEdit* FirstValue = nullptr;
    QGroupBox* LastIncBox = nullptr;
    QLineEdit* IncorLast = nullptr;
    QMenu* ModeMenu = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    /// "Clear Values" hides the value entries, "Set Values" shows them.
    void ShowValueEntries();

    TTable& table_;
    TAlterMode mode_ = TAlterMode::Increment;
    bool changed_ = false;
};

} // namespace bramoli

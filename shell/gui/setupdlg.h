// The settings dialog "BRAMOLI Setup": unit system, include defaults, link applications with their
// button pictures, editor font and the colours and styles of the Source page. It edits the shared
// Settings; Store also writes the defaults file.
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace bramoli {

class TDocumentWindow;

/// The 14 named colours of form documents in their table order (the colour dialog's custom colours).
QList<QColor> NamedColorList();

/// The glyph of a link button: the picture (a 32-pixel-wide one holds the normal and the disabled image
/// side by side), or the default link picture when there is none or it cannot be read.
QIcon LinkButtonIcon(const QString& picturePath);

class TSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetupDlg(QWidget* parent = nullptr);

    /// The open document windows; set by the main window. OK and Cancel convert the form windows among
    /// them to a new unit system.
    void SetDocumentWindows(std::function<QList<TDocumentWindow*>()> windows) {
        documentWindows_ = std::move(windows);
    }

    /// Refills every control from Settings; runs each time the dialog is shown.
    void FormActivate();
    /// Takes the controls' values into Settings (OK and Cancel alike).
    void OKBtnClick();
    /// OKBtnClick, then writes the defaults file.
    void StoreClick();
    /// The picture button of link k (1 to 4).
    void SpeedButton1Click(int k);
    /// The colour swatch k (1 to 4).
    void Color1BoxMouseDown(int k);
    /// A style list was chosen: stores all four styles.
    void ComboBox1Click();

    /// The colour a swatch (1 to 4) shows.
    QColor SwatchColor(int k) const;

    QStackedWidget* Notebook = nullptr;
    QTabBar* TabSet = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* Store = nullptr;
    QRadioButton* SIB = nullptr;
    QRadioButton* English = nullptr;
    QCheckBox* Header = nullptr;
    QCheckBox* Simulationcard = nullptr;
    std::array<QLineEdit*, 4> LinkFileE{};
    std::array<QToolButton*, 4> SpeedButton{};
    QComboBox* FontBox = nullptr;
    QSpinBox* SizeSpin = nullptr;
    /// How many engines a table runs at once.
    QSpinBox* ParallelSpin = nullptr;
    std::array<QFrame*, 4> ColorBox{};
    std::array<QComboBox*, 4> ComboBox{};

public slots:
    /// Escape and the window's close button act as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void TabSetClick(int index);
    QWidget* MakeQuivarPage();
    QWidget* MakeLinksPage();
    QWidget* MakeFontPage();
    void SetSwatch(int k, const QColor& color);
    void ShowGlyph(int k, const QString& picturePath);
    void CloseWithOne();

    std::function<QList<TDocumentWindow*>()> documentWindows_;
    std::array<QColor, 4> swatchColors_;
    /// The platform colour values the swatches stand for: as stored until a colour is chosen.
    std::array<int32_t, 4> swatchRefs_{};
};

} // namespace bramoli

/*
 * Builds the setup dialog: three pages in a stacked widget switched by a tab bar at the bottom,
 * beside a column of OK, Cancel and Store buttons. showEvent loads every control from
 * AppState().Settings and RunSettings each time the dialog shows. OKBtnClick writes the controls
 * back and converts open form windows to the chosen unit system, and StoreClick also saves the
 * files through StoreDFT. Link pictures and text styles go into Settings as soon as they are
 * chosen, while colours wait in swatchRefs_ until OKBtnClick. Every button that closes the dialog
 * gives result 1.
 */
#include "setupdlg.h"

#include "dftfile.h"
#include "documentwindow.h"
#include "lib1.h"
#include "platform.h"
#include "qtcolor.h"
#include "qtconv.h"
#include "readdft.h"
#include "runsettings.h"
#include "settings.h"
#include "shellglobals.h"
#include "widgetnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace bramoli {

namespace {

// The size in the title matches what LinkButtonIcon handles: an image exactly 32 pixels wide is
// split into two halves 16 pixels wide.
const QString PictureTitle = QStringLiteral("Select a bitmap for the button (16 x 16 or 32 x 16 pixels)");
const QString PictureFilter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");

// Drops alpha and packs only red, green and blue through ColorRef.
int32_t ToColorRef(const QColor& c) {
    return ColorRef(c.red(), c.green(), c.blue());
}

} // namespace

// Fourteen colours, in the order the comment names them, which Color1BoxMouseDown hands to
// SelectColor as custom colours; the last two are both white.
QList<QColor> NamedColorList() {
    // BLACK, RED, BLUE, GREEN, GRAY, PURPLE, AQUA, YELLOW, SILVER, NAVY, FUCHSIA, LIME, WHITE, DEF
    return {QColor(0, 0, 0),       QColor(255, 0, 0),    QColor(0, 0, 255),   QColor(0, 128, 0),
            QColor(128, 128, 128), QColor(128, 0, 128),  QColor(0, 255, 255), QColor(255, 255, 0),
            QColor(192, 192, 192), QColor(0, 0, 128),    QColor(255, 0, 255), QColor(0, 255, 0),
            QColor(255, 255, 255), QColor(255, 255, 255)};
}

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("BRAMOLI Setup"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold));

    // The order in which pages are added fixes the tab order, because FormCreate makes one tab per
    // page from each page's window title.
    Notebook = Named(new QStackedWidget, "Notebook");
    Notebook->addWidget(MakeQuivarPage());
    Notebook->addWidget(MakeLinksPage());
    Notebook->addWidget(MakeFontPage());
    TabSet = Named(new QTabBar, "TabSet");
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);

    auto* left = new QVBoxLayout;
    left->addWidget(Notebook, 1);
    left->addWidget(TabSet);

    auto* buttonPanel = Named(new QWidget, "ButtonPanel");
    auto* buttons = new QVBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    Store = Named(new QPushButton(QStringLiteral("Store")), "Store");
    OKBtn->setDefault(true);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(Store);
    buttons->addStretch(1);

    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(buttonPanel);

    // OK and Cancel both take the values and return 1.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        CloseWithOne();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        CloseWithOne();
    });
    // Store saves before closing and keeps the dialog open when saving fails.
    connect(Store, &QPushButton::clicked, this, &TSetupDlg::StoreClick);

    // Runs only after all pages exist, since it reads their titles.
    FormCreate();
}

QWidget* TSetupDlg::MakeQuivarPage() {
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("QUIVAR"));

    auto* unitBox = Named(new QGroupBox(QStringLiteral("Units")), "UnitBox");
    SIB = Named(new QRadioButton(QStringLiteral("Primary units")), "SIB");
    English = Named(new QRadioButton(QStringLiteral("Secondary units")), "English");
    auto* units = new QVBoxLayout(unitBox);
    units->addWidget(SIB);
    units->addWidget(English);

    auto* includeBox = Named(new QGroupBox(QStringLiteral("Include Defaults")), "IncludeBox");
    Header = Named(new QCheckBox(QStringLiteral("Header")), "Header");
    Simulationcard = Named(new QCheckBox(QStringLiteral("Simulation card")), "Simulationcard");
    auto* includes = new QVBoxLayout(includeBox);
    includes->addWidget(Header);
    includes->addWidget(Simulationcard);

    auto* group = Named(new QGroupBox(QStringLiteral("QUIVAR")), "QUIVARGroup");
    auto* inGroup = new QHBoxLayout(group);
    inGroup->addWidget(unitBox);
    inGroup->addWidget(includeBox);

    // How many engines a table runs at once.
    auto* runsBox = Named(new QGroupBox(QStringLiteral("Table Runs")), "RunsBox");
    ParallelSpin = Named(new QSpinBox, "ParallelSpin");
    // The spin box clamps a stored count that lies outside 1..MaxParallelRuns.
    ParallelSpin->setRange(1, MaxParallelRuns);
    auto* parallelLabel = new QLabel(QStringLiteral("&Parallel runs"));
    parallelLabel->setBuddy(ParallelSpin);
    auto* runs = new QHBoxLayout(runsBox);
    runs->addWidget(parallelLabel);
    runs->addWidget(ParallelSpin);
    runs->addWidget(new QLabel(QStringLiteral("(1: one run after the other; this computer has ") +
                               QString::number(DefaultParallelRuns()) + QStringLiteral(" cores)")));
    runs->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(runsBox);
    layout->addStretch(1);
    return page;
}

QWidget* TSetupDlg::MakeLinksPage() {
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("Links"));

    auto* group = new QGroupBox(QStringLiteral("Link File Application Names"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Leave field blank to automatically search for application.")),
                    0, 0, 1, 3);
    // Each line edit and its button carry Tag k = 1..4, the number SpeedButton1Click receives; the
    // lambda captures k by value, so each button passes its own number.
    static const char* const editNames[] = {"LinkFile1E", "LinkFile2E", "LinkFile3E", "LinkFile4E"};
    static const char* const buttonNames[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4"};
    for (int i = 0; i < 4; ++i) {
        const int k = i + 1;
        LinkFileE[i] = Named(new QLineEdit, editNames[i]);
        LinkFileE[i]->setProperty("Tag", k);
        SpeedButton[i] = Named(new QToolButton, buttonNames[i]);
        SpeedButton[i]->setProperty("Tag", k);
        SpeedButton[i]->setIconSize(QSize(16, 16));
        connect(SpeedButton[i], &QToolButton::clicked, this, [this, k] { SpeedButton1Click(k); });
        grid->addWidget(new QLabel(QString::number(k) + QLatin1Char('.')), k, 0);
        grid->addWidget(LinkFileE[i], k, 1);
        grid->addWidget(SpeedButton[i], k, 2);
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TSetupDlg::MakeFontPage() {
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("Font"));

    FontBox = Named(new QComboBox, "FontBox");
    SizeSpin = Named(new QSpinBox, "SizeSpin");
    // The spin box clamps a stored font size outside 6..50 when it is shown.
    SizeSpin->setRange(6, 50);
    auto* fontRow = new QGridLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Font Name")), 0, 0);
    fontRow->addWidget(new QLabel(QStringLiteral("Font Size")), 0, 1);
    fontRow->addWidget(FontBox, 1, 0);
    fontRow->addWidget(SizeSpin, 1, 1);
    fontRow->setColumnStretch(0, 1);

    auto* group = new QGroupBox(QStringLiteral("QUIVAR Editor Text"));
    auto* grid = new QGridLayout(group);
    static const char* const rowNames[] = {"DORVANEL commands", "Disabled commands", "KALMOS comments",
                                           "KALMOS keywords"};
    static const char* const boxNames[] = {"Color1Box", "Color2Box", "Color3Box", "Color4Box"};
    static const char* const listNames[] = {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"};
    for (int i = 0; i < 4; ++i) {
        ColorBox[i] = Named(new QFrame, boxNames[i]);
        ColorBox[i]->setFrameShape(QFrame::Box);
        ColorBox[i]->setFixedSize(40, 20);
        ColorBox[i]->setAutoFillBackground(true);
        ColorBox[i]->setCursor(Qt::PointingHandCursor);
        // The swatches are plain frames, so clicks reach Color1BoxMouseDown through this dialog's
        // eventFilter.
        ColorBox[i]->installEventFilter(this);
        ComboBox[i] = Named(new QComboBox, listNames[i]);
        // The item index 0..3 (Normal, Bold, Italic, Underline) is the value stored in Styles.
        ComboBox[i]->setProperty("Tag", i + 1);
        ComboBox[i]->addItems({QStringLiteral("Normal"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                               QStringLiteral("Underline")});
        // activated fires only on a user choice, not on the setCurrentIndex calls in FormActivate.
        connect(ComboBox[i], &QComboBox::activated, this, &TSetupDlg::ComboBox1Click);
        grid->addWidget(new QLabel(QString::fromLatin1(rowNames[i])), i, 0);
        grid->addWidget(ColorBox[i], i, 1);
        grid->addWidget(ComboBox[i], i, 2);
    }
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fontRow);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

void TSetupDlg::FormCreate() {
    for (int i = 0; i < Notebook->count(); ++i)
        TabSet->addTab(Notebook->widget(i)->windowTitle());
    // Connect the tab bar only now, so that adding the tabs does not switch pages.
    connect(TabSet, &QTabBar::currentChanged, this, &TSetupDlg::TabSetClick);
}

// An index outside the page range, such as -1 from an empty tab bar, is ignored.
void TSetupDlg::TabSetClick(int index) {
    if (index >= 0 && index < Notebook->count())
        Notebook->setCurrentIndex(index);
}

// Reloading on every show picks up values changed elsewhere since the dialog was last open.
void TSetupDlg::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TSetupDlg::FormActivate() {
    const TSettingsRecord& s = AppState().Settings;
    // Only UnitSystem 1 checks the primary-units button; every other value shows secondary units.
    if (s.UnitSystem == 1)
        SIB->setChecked(true);
    else
        English->setChecked(true);
    Header->setChecked(s.IncludeHeader == 1);
    Simulationcard->setChecked(s.IncludeSimulationCard == 1);
    // Shows EffectiveParallelRuns rather than the raw stored count, and OKBtnClick compares
    // against this same value.
    ParallelSpin->setValue(EffectiveParallelRuns(AppState().RunSettings));
    for (int i = 0; i < 4; ++i) {
        LinkFileE[i]->setText(FromStd(s.Links[i]));
        ShowGlyph(i + 1, FromStd(s.PicturePaths[i]));
    }
    // A stored font size below 1 shows as 10.
    SizeSpin->setValue(s.FontSize < 1 ? 10 : s.FontSize);
    FontBox->clear();
    // The five standard font names are added afresh on each show; a FontIndex outside 0..4 leaves
    // no font selected.
    for (int i = 0; i < 5; ++i)
        FontBox->addItem(QString::fromStdString(StandardFontName(i)));
    FontBox->setCurrentIndex(s.FontIndex >= 0 && s.FontIndex < 5 ? s.FontIndex : -1);
    for (int i = 0; i < 4; ++i) {
        SetSwatch(i + 1, FromColorRef(s.Colors[i]));
        // The stored value stays as it is until the user chooses a colour: a system colour or any
        // value with a high byte has no RGB form that would give it back.
        swatchRefs_[i] = s.Colors[i];
        // A style outside 0..3 leaves the combo box with no selection.
        ComboBox[i]->setCurrentIndex(s.Styles[i] >= 0 && s.Styles[i] < 4 ? s.Styles[i] : -1);
    }
}

void TSetupDlg::OKBtnClick() {
    TSettingsRecord& s = AppState().Settings;

    // Any unit system other than 1 is the secondary one.
    const int oldSystem = s.UnitSystem == 1 ? 1 : 2;
    s.UnitSystem = SIB->isChecked() ? 1 : 2;
    // documentWindows_ may be unset, and then no window is converted; ConvertUnits is called for
    // each form window whether or not the system changed.
    if (documentWindows_) {
        for (TDocumentWindow* w : documentWindows_()) {
            if (w && w->Kind() == kindForm) {
                w->ConvertUnits(oldSystem, s.UnitSystem);
                w->update();
            }
        }
    }

    s.Reserved12 = 1;
    s.IncludeHeader = Header->isChecked() ? 1 : 0;
    s.IncludeSimulationCard = Simulationcard->isChecked() ? 1 : 0;

    s.FontSize = static_cast<int16_t>(SizeSpin->value());
    // With no font selected, currentIndex gives -1, and that value is what gets stored.
    s.FontIndex = static_cast<int16_t>(FontBox->currentIndex());

    if (AppState().EditForm)
        AppState().EditForm->update();

    // The link entries stay plain application paths; the picture is joined to them when written.
    for (int i = 0; i < 4; ++i) {
        const std::string text = ToStd(LinkFileE[i]->text());
        // Text from the first LinkPictureSeparator onward is cut off; without a separator, find
        // gives npos and the whole text is kept.
        s.Links[i] = text.substr(0, text.find(LinkPictureSeparator));
    }
    // Only four link fields are edited; the fifth entry is always emptied.
    s.Links[4].clear();

    // Copies the four colour values, whether stored or newly chosen.
    s.Colors = swatchRefs_;

    // An unchanged count keeps following the computer's cores.
    TRunSettings& run = AppState().RunSettings;
    // A spin box left at the value it showed keeps ParallelRuns as it was; moving it to 4 stores
    // 4.
    if (ParallelSpin->value() != EffectiveParallelRuns(run))
        run.ParallelRuns = ParallelSpin->value();
}

void TSetupDlg::StoreClick() {
    // The values go into Settings first, so StoreDFT writes what the dialog shows; if saving
    // fails, they stay applied in memory.
    OKBtnClick();
    QString error;
    if (!StoreDFT(&error)) {
        // The dialog stays open so that the user can retry or leave with OK or Cancel.
        ShowMsg(error, MsgKind::Error, true);
        return;
    }
    CloseWithOne();
}

// Escape and the close box both go through Cancel, so they also take the values and return 1.
void TSetupDlg::reject() {
    CancelBtn->click();
}

void TSetupDlg::CloseWithOne() {
    done(1);
}

void TSetupDlg::SpeedButton1Click(int k) {
    if (k < 1 || k > 4)
        return;
    const auto chosen = ThePlatform().SelectPicture(PictureTitle, PictureFilter);
    if (!chosen)
        return;
    // A file the dialog accepts but QImage cannot read leaves the stored path and the icon
    // unchanged.
    if (QImage(*chosen).isNull()) {
        ShowMsg(QStringLiteral("The picture ") + *chosen + QStringLiteral(" cannot be loaded."),
                MsgKind::Error, true);
        return;
    }
    // The picture path goes into Settings immediately, without waiting for OK.
    AppState().Settings.PicturePaths[k - 1] = ToStd(*chosen);
    ShowGlyph(k, *chosen);
}

// Falls back to the style's file-link icon when the path is empty or the file cannot be read.
QIcon LinkButtonIcon(const QString& picturePath) {
    const QImage image = picturePath.isEmpty() ? QImage() : QImage(picturePath);
    if (image.isNull())
        return QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon);
    QIcon icon;
    // Only a width of exactly 32 is split; an image of any other size, such as 24 x 24, is used
    // whole.
    if (image.width() == 32) {
        // Two images side by side: normal and disabled.
        icon.addPixmap(QPixmap::fromImage(image.copy(0, 0, 16, image.height())), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(image.copy(16, 0, 16, image.height())), QIcon::Disabled);
    } else {
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void TSetupDlg::ShowGlyph(int k, const QString& picturePath) {
    SpeedButton[k - 1]->setIcon(LinkButtonIcon(picturePath));
}

// Only mouse presses on the four swatches are consumed; every other event goes on to QDialog.
bool TSetupDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 4; ++i) {
            if (watched == ColorBox[i]) {
                Color1BoxMouseDown(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetupDlg::Color1BoxMouseDown(int k) {
    if (k < 1 || k > 4)
        return;
    // The swatch's current colour starts the dialog; for a stored system colour, that is
    // FromColorRef's rendering of it.
    const auto chosen = ThePlatform().SelectColor(swatchColors_[k - 1], NamedColorList());
    if (chosen && chosen->isValid())
        SetSwatch(k, *chosen);
}

// Keeps the shown colour, the value OK stores and the frame's palette in step; k must be 1..4.
void TSetupDlg::SetSwatch(int k, const QColor& color) {
    swatchColors_[k - 1] = color;
    swatchRefs_[k - 1] = ToColorRef(color);
    QPalette pal = ColorBox[k - 1]->palette();
    // The Window role is the colour that autoFillBackground paints.
    pal.setColor(QPalette::Window, color);
    ColorBox[k - 1]->setPalette(pal);
}

QColor TSetupDlg::SwatchColor(int k) const {
    return swatchColors_[k - 1];
}

// Reads all four combo boxes, not only the one activated, and writes each chosen style into
// Settings immediately; a box with no selection (-1) leaves its style unchanged.
void TSetupDlg::ComboBox1Click() {
    for (int i = 0; i < 4; ++i) {
        const int chosen = ComboBox[i]->currentIndex();
        if (chosen >= 0)
            AppState().Settings.Styles[i] = chosen;
    }
}

} // namespace bramoli

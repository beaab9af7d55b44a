// Menu set-up of the main window, one function per menu.
#include "mervol.h"

#include "plotfollow.h"
#include "plotform.h"
#include "settings.h"
#include "shellglobals.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace bramoli {

namespace {

// Adds a captioned action to the menu and gives it an object name, so it can be found by name as
// well as through the member it is stored in. A default (empty) key sequence leaves the action
// without a shortcut.
QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// Separators get names and are stored in members so that TrimForStandalone can remove a particular
// one by pointer, as it does with N10 and N3.
QAction* Separator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

// The menu and its menu action get the same name. The menu action is what represents the menu on
// the bar: TrimForStandalone removes whole menus through it, and CreateWindowsMenu disables the
// Output1 submenu through it.
QMenu* Menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

} // namespace

// Items appear in the order of these calls, which fixes their positions in the menu. Each one is
// kept in a member so that later code can rename, remove or enable it.
void TDORVANELFORM::CreateFileMenu() {
    File1 = Menu(menuBar(), "File1", QStringLiteral("&File"));
    New1 = Item(File1, "New1", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = Item(File1, "Open1", QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = Item(File1, "Save1", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Saveas1 = Item(File1, "Saveas1", QStringLiteral("Save &as"));
    ExportPlot1 = Item(File1, "ExportPlot1", QStringLiteral("&Export Plot..."));
    N5 = Separator(File1, "N5");
    Print1 = Item(File1, "Print1", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintSetup1 = Item(File1, "PrintSetup1", QStringLiteral("Print Setup"));
    N6 = Separator(File1, "N6");
    Setup1 = Item(File1, "Setup1", QStringLiteral("Se&tup"));
    N10 = Separator(File1, "N10");
    Exit1 = Item(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(New1, &QAction::triggered, this, &TDORVANELFORM::New1Click);
    connect(Open1, &QAction::triggered, this, &TDORVANELFORM::Open1Click);
    connect(Save1, &QAction::triggered, this, &TDORVANELFORM::Save1Click);
    connect(Print1, &QAction::triggered, this, &TDORVANELFORM::Print1Click);
    connect(PrintSetup1, &QAction::triggered, this, &TDORVANELFORM::PrintSetup1Click);
    connect(Saveas1, &QAction::triggered, this, &TDORVANELFORM::Saveas1Click);
    connect(ExportPlot1, &QAction::triggered, this, &TDORVANELFORM::ExportPlot1Click);
    connect(Setup1, &QAction::triggered, this, &TDORVANELFORM::Setup1Click);
    connect(Exit1, &QAction::triggered, this, &TDORVANELFORM::Exit1Click);
}

void TDORVANELFORM::CreateEditMenu() {
    Edit1 = Menu(menuBar(), "Edit1", QStringLiteral("&Edit"));
    Undo1 = Item(Edit1, "Undo1", QStringLiteral("Undo"));
    Cut1 = Item(Edit1, "Cut1", QStringLiteral("Cut"));
    Copy1 = Item(Edit1, "Copy1", QStringLiteral("&Copy"));
    Paste1 = Item(Edit1, "Paste1", QStringLiteral("&Paste"));
    N2 = Separator(Edit1, "N2");
    Find1 = Item(Edit1, "Find1", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Replace1 = Item(Edit1, "Replace1", QStringLiteral("&Replace"));
    SearchAgain1 = Item(Edit1, "SearchAgain1", QStringLiteral("Search &Again"), QKeySequence(Qt::Key_F3));
    connect(Undo1, &QAction::triggered, this, &TDORVANELFORM::Undo1Click);
    connect(Cut1, &QAction::triggered, this, &TDORVANELFORM::Cut1Click);
    connect(Copy1, &QAction::triggered, this, &TDORVANELFORM::Copy1Click);
    connect(Paste1, &QAction::triggered, this, &TDORVANELFORM::Paste1Click);
    connect(Find1, &QAction::triggered, this, &TDORVANELFORM::Find1Click);
    connect(Replace1, &QAction::triggered, this, &TDORVANELFORM::Replace1Click);
    connect(SearchAgain1, &QAction::triggered, this, &TDORVANELFORM::SearchAgain1Click);
}

// The order here matters to TrimForStandalone. Once it removes CompileModule1, RebuildKALMOS1,
// ExecuteCommand1 and N3, the menu holds only Calculate1, RunTable1 and N4, and its insert
// positions 2 to 5 count from that list.
void TDORVANELFORM::CreateKALMOSMenu() {
    KALMOS1 = Menu(menuBar(), "KALMOS1", QStringLiteral("&KALMOS"));
    Calculate1 = Item(KALMOS1, "Calculate1", QStringLiteral("&Calculate"), QKeySequence(Qt::Key_F8));
    RunTable1 = Item(KALMOS1, "RunTable1", QStringLiteral("&Run Table"));
    N3 = Separator(KALMOS1, "N3");
    CompileModule1 = Item(KALMOS1, "CompileModule1", QStringLiteral("&Compile Module"));
    RebuildKALMOS1 = Item(KALMOS1, "RebuildKALMOS1", QStringLiteral("&Rebuild KALMOS"));
    N4 = Separator(KALMOS1, "N4");
    ExecuteCommand1 = Item(KALMOS1, "ExecuteCommand1", QStringLiteral("Execute User Command"));
    connect(Calculate1, &QAction::triggered, this, &TDORVANELFORM::Calculate1Click);
    connect(RunTable1, &QAction::triggered, this, &TDORVANELFORM::RunTable1Click);
    connect(CompileModule1, &QAction::triggered, this, &TDORVANELFORM::CompileModule1Click);
    connect(RebuildKALMOS1, &QAction::triggered, this, &TDORVANELFORM::RebuildKALMOS1Click);
    connect(ExecuteCommand1, &QAction::triggered, this, &TDORVANELFORM::ExecuteCommand1Click);
}

// N9 is added after the only item, so the menu ends with a separator.
void TDORVANELFORM::CreateQUIVARMenu() {
    QUIVAR1 = Menu(menuBar(), "QUIVAR1", QStringLiteral("Q&UIVAR"));
    CreateDistributable1 = Item(QUIVAR1, "CreateDistributable1", QStringLiteral("Create Distributable"));
    N9 = Separator(QUIVAR1, "N9");
    connect(CreateDistributable1, &QAction::triggered, this, &TDORVANELFORM::CreateDistributable1Click);
}

// The menu shows items in the order they are added, not the order they are connected.
// RunOnCluster1 and Collect1 therefore come after RunFailedRows1 even though they are created
// after the first connections.
void TDORVANELFORM::CreateParametricsMenu() {
    Parametrics1 = Menu(menuBar(), "Parametrics1", QStringLiteral("&Parametrics"));
    NewTable1 = Item(Parametrics1, "NewTable1", QStringLiteral("&New Table"));
    AlterTable1 = Item(Parametrics1, "AlterTable1", QStringLiteral("&Alter Table"));
    InsertDeleteRuns1 = Item(Parametrics1, "InsertDeleteRuns1", QStringLiteral("&Insert/Delete Runs"));
    InsertDeleteVars1 = Item(Parametrics1, "InsertDeleteVars1", QStringLiteral("Insert/Delete Vars"));
    N11 = Separator(Parametrics1, "N11");
    RunFailedRows1 = Item(Parametrics1, "RunFailedRows1", QStringLiteral("Run &Failed Rows"));
    connect(RunFailedRows1, &QAction::triggered, this, &TDORVANELFORM::RunFailedRows1Click);
    connect(NewTable1, &QAction::triggered, this, &TDORVANELFORM::NewTable1Click);
    connect(AlterTable1, &QAction::triggered, this, &TDORVANELFORM::AlterTable1Click);
    connect(InsertDeleteRuns1, &QAction::triggered, this, &TDORVANELFORM::InsertDeleteRuns1Click);
    connect(InsertDeleteVars1, &QAction::triggered, this, &TDORVANELFORM::InsertDeleteVars1Click);
    RunOnCluster1 = Item(Parametrics1, "RunOnCluster1", QStringLiteral("Run on Cl&uster..."));
    Collect1 = Item(Parametrics1, "Collect1", QStringLiteral("Collect Cluster &Job"));
    connect(RunOnCluster1, &QAction::triggered, this, &TDORVANELFORM::RunOnCluster1Click);
    connect(Collect1, &QAction::triggered, this, &TDORVANELFORM::Collect1Click);
    // Results of the table's runs.
    N12 = Separator(Parametrics1, "N12");
    ResultQuantities1 = Item(Parametrics1, "ResultQuantities1", QStringLiteral("Result &Quantities..."));
    CollectResults1 = Item(Parametrics1, "CollectResults1", QStringLiteral("&Collect Results"));
    PlotResult1 = Item(Parametrics1, "PlotResult1", QStringLiteral("Plot &Result..."));
    OverlayColumn1 = Item(Parametrics1, "OverlayColumn1", QStringLiteral("&Overlay Column..."));
    connect(ResultQuantities1, &QAction::triggered, this, &TDORVANELFORM::ResultQuantities1Click);
    connect(CollectResults1, &QAction::triggered, this, &TDORVANELFORM::CollectResults1Click);
    connect(PlotResult1, &QAction::triggered, this, &TDORVANELFORM::PlotResult1Click);
    connect(OverlayColumn1, &QAction::triggered, this, &TDORVANELFORM::OverlayColumn1Click);
}

// Plot1Click is tied to aboutToShow rather than to an item, so it runs every time the menu opens.
void TDORVANELFORM::CreatePlotMenu() {
    Plot1 = Menu(menuBar(), "Plot1", QStringLiteral("&Plot"));
    NewPlot1 = Item(Plot1, "NewPlot1", QStringLiteral("&New Plot"));
    OverlayPlot1 = Item(Plot1, "OverlayPlot1", QStringLiteral("&Overlay Plot"));
    ModifyPlot1 = Item(Plot1, "ModifyPlot1", QStringLiteral("&Modify Plot"));
    FollowData1 = Item(Plot1, "FollowData1", QStringLiteral("&Follow Data"));
    FollowData1->setCheckable(true);
    // The check state only reaches a plot when the current form is a TPlotForm. With any other
    // window current, toggling changes the check and nothing else.
    connect(FollowData1, &QAction::toggled, this, [this](bool on) {
        if (auto* plot = qobject_cast<TPlotForm*>(AppState().CurrentForm))
            plot->Follow().SetFollowData(on);
    });
    connect(Plot1, &QMenu::aboutToShow, this, &TDORVANELFORM::Plot1Click);
    connect(NewPlot1, &QAction::triggered, this, &TDORVANELFORM::NewPlot1Click);
    connect(OverlayPlot1, &QAction::triggered, this, &TDORVANELFORM::OverlayPlot1Click);
    connect(ModifyPlot1, &QAction::triggered, this, &TDORVANELFORM::ModifyPlot1Click);
    // The view of the active plot window; its keys work in the plot itself (section on plot windows).
    N13 = Separator(Plot1, "N13");
    ZoomMode1 = Item(Plot1, "ZoomMode1", QStringLiteral("&Zoom Mode"));
    PanMode1 = Item(Plot1, "PanMode1", QStringLiteral("&Pan Mode"));
    ZoomBack1 = Item(Plot1, "ZoomBack1", QStringLiteral("Zoom &Back"));
    ZoomForward1 = Item(Plot1, "ZoomForward1", QStringLiteral("Zoom &Forward"));
    ResetZoom1 = Item(Plot1, "ResetZoom1", QStringLiteral("&Reset Zoom"));
    ApplyView1 = Item(Plot1, "ApplyView1", QStringLiteral("&Apply View to Limits"));
    // Only the two mode items are checkable. The other view items are plain commands.
    for (QAction* a : {ZoomMode1, PanMode1})
        a->setCheckable(true);
    connect(ZoomMode1, &QAction::triggered, this, &TDORVANELFORM::ZoomMode1Click);
    connect(PanMode1, &QAction::triggered, this, &TDORVANELFORM::PanMode1Click);
    connect(ZoomBack1, &QAction::triggered, this, &TDORVANELFORM::ZoomBack1Click);
    connect(ZoomForward1, &QAction::triggered, this, &TDORVANELFORM::ZoomForward1Click);
    connect(ResetZoom1, &QAction::triggered, this, &TDORVANELFORM::ResetZoom1Click);
    connect(ApplyView1, &QAction::triggered, this, &TDORVANELFORM::ApplyView1Click);
}

// Fixed positions 0 to 9 run Input1, the Output1 submenu's action, Listing1, Log1, Table1,
// Diagram1, N1, Tile1, Cascade1, LinkXAxes1. TrimForStandalone inserts into this list by position.
void TDORVANELFORM::CreateWindowsMenu() {
    Windows1 = Menu(menuBar(), "Windows1", QStringLiteral("&Windows"));
    Input1 = Item(Windows1, "Input1", QStringLiteral("Input"));
    Output1 = Windows1->addMenu(QStringLiteral("Other files"));
    Output1->setObjectName(QStringLiteral("Output1"));
    Output1->menuAction()->setObjectName(QStringLiteral("Output1"));
    Listing1 = Item(Windows1, "Listing1", QStringLiteral("Listing"));
    Log1 = Item(Windows1, "Log1", QStringLiteral("Log"));
    Table1 = Item(Windows1, "Table1", QStringLiteral("Table"));
    Diagram1 = Item(Windows1, "Diagram1", QStringLiteral("Diagram"));
    N1 = Separator(Windows1, "N1");
    Tile1 = Item(Windows1, "Tile1", QStringLiteral("&Tile"));
    Cascade1 = Item(Windows1, "Cascade1", QStringLiteral("&Cascade"));
    LinkXAxes1 = Item(Windows1, "LinkXAxes1", QStringLiteral("&Link X axes"));
    LinkXAxes1->setCheckable(true);
    // The document-related entries start disabled. OpenFormDocument, for one, enables Input1 once
    // a document has been read.
    for (QAction* a : {Input1, Output1->menuAction(), Listing1, Log1, Table1, Diagram1})
        a->setEnabled(false);
    connect(Input1, &QAction::triggered, this, &TDORVANELFORM::Input1Click);
    connect(Listing1, &QAction::triggered, this, &TDORVANELFORM::Listing1Click);
    connect(Log1, &QAction::triggered, this, &TDORVANELFORM::Log1Click);
    connect(Table1, &QAction::triggered, this, &TDORVANELFORM::Table1Click);
    connect(Diagram1, &QAction::triggered, this, &TDORVANELFORM::Diagram1Click);
    connect(Tile1, &QAction::triggered, this, &TDORVANELFORM::Tile1Click);
    connect(Cascade1, &QAction::triggered, this, &TDORVANELFORM::Cascade1Click);
    connect(LinkXAxes1, &QAction::triggered, this, &TDORVANELFORM::LinkXAxes1Click);
    // The window list follows the fixed items; it is rebuilt each time the menu opens.
    connect(Windows1, &QMenu::aboutToShow, this, [this] {
        // Entries from the previous opening are found by the windowListEntry property and removed.
        // The loop walks a copy of the action list, so removing actions does not disturb it.
        // deleteLater defers deletion until control returns to the event loop.
        const QList<QAction*> items = Windows1->actions();
        for (QAction* a : items)
            if (a->property("windowListEntry").toBool()) {
                Windows1->removeAction(a);
                a->deleteLater();
            }
        const QList<TDocumentWindow*> windows = DocumentWindows();
        // With no document windows, the list gets not even its separator, so the menu ends at the
        // fixed items.
        if (windows.isEmpty())
            return;
        QAction* sep = Windows1->addSeparator();
        sep->setProperty("windowListEntry", true);
        int n = 0;
        for (TDocumentWindow* w : windows) {
            // Numbers start at 1 and "&" makes each number the item's mnemonic. For example, two
            // windows give a separator, then "&1 <title>" and "&2 <title>", with the current
            // form's entry checked.
            QAction* a = Windows1->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
            a->setProperty("windowListEntry", true);
            a->setCheckable(true);
            a->setChecked(w == AppState().CurrentForm);
            // The subwindow is looked up again on each trigger, and nothing is activated if w is
            // no longer inside one of mdi_'s subwindows.
            connect(a, &QAction::triggered, this, [this, w] {
                for (QMdiSubWindow* sub : mdi_->subWindowList())
                    if (sub->widget() == w)
                        mdi_->setActiveSubWindow(sub);
            });
        }
    });
}

void TDORVANELFORM::CreateHelpMenu() {
    Help1 = Menu(menuBar(), "Help1", QStringLiteral("&Help"));
    BRAMOLIHelp = Item(Help1, "BRAMOLIHelp", QStringLiteral("BRAMOLI Help"));
    KALMOSHelp = Item(Help1, "KALMOSHelp", QStringLiteral("KALMOS Help"));
    N8 = Separator(Help1, "N8");
    AboutDORVANEL1 = Item(Help1, "AboutDORVANEL1", QStringLiteral("&About BRAMOLI"));
    Website = Item(Help1, "Website", QStringLiteral("KALMOS Website"));
    connect(AboutDORVANEL1, &QAction::triggered, this, &TDORVANELFORM::AboutDORVANEL1Click);
    connect(BRAMOLIHelp, &QAction::triggered, this, &TDORVANELFORM::BRAMOLIHelpClick);
    connect(KALMOSHelp, &QAction::triggered, this, &TDORVANELFORM::KALMOSHelpClick);
    connect(Website, &QAction::triggered, this, &TDORVANELFORM::WebSiteClick);
}

// Renames the help entries, removes the Edit and QUIVAR menus and the build items, then adds the
// unit and user-command items at fixed positions. The positions assume the menus still have the
// layout their Create functions built.
void TDORVANELFORM::TrimForStandalone() {
    BRAMOLIHelp->setText(QStringLiteral("QUIVAR Help"));
    AboutDORVANEL1->setText(QStringLiteral("About QUIVAR"));
    // Menu-bar entries 3 (QUIVAR) and 1 (Edit), in this order.
    menuBar()->removeAction(QUIVAR1->menuAction());
    menuBar()->removeAction(Edit1->menuAction());
    // This leaves the File menu as Open, Save, Save as, Export Plot, N5, Print, Print Setup, N6,
    // Exit.
    for (QAction* a : {New1, Setup1, N10})
        File1->removeAction(a);
    for (QAction* a : {CompileModule1, RebuildKALMOS1, ExecuteCommand1, N3})
        KALMOS1->removeAction(a);

    // KALMOS: Calculate, Run Table, Primary Units, Secondary Units, separator, User Command, separator.
    auto insertAt = [](QMenu* menu, int pos, QAction* a) {
        // A position at or past the end passes nullptr to insertAction, which appends the action
        // instead.
        const QList<QAction*> items = menu->actions();
        menu->insertAction(pos < items.size() ? items[pos] : nullptr, a);
    };
    // These actions are created with the window as parent, not through a menu, so the window owns
    // them.
    SIUnits = new QAction(QStringLiteral("Primary Units"), this);
    SIUnits->setObjectName(QStringLiteral("SIUnits"));
    EngUnits = new QAction(QStringLiteral("Secondary Units"), this);
    EngUnits->setObjectName(QStringLiteral("EngUnits"));
    for (QAction* a : {SIUnits, EngUnits})
        a->setCheckable(true);
    // Unit system 1 checks Primary. Any other value checks Secondary, so exactly one of the two is
    // checked.
    SIUnits->setChecked(AppState().Settings.UnitSystem == 1);
    EngUnits->setChecked(AppState().Settings.UnitSystem != 1);
    UserCommand = new QAction(QStringLiteral("User Command"), this);
    UserCommand->setObjectName(QStringLiteral("UserCommand"));
    auto* sep = new QAction(this);
    sep->setSeparator(true);
    // The inserts are traced on Calculate1, RunTable1, N4. Position 2 gives C, R, SI, N4. Position
    // 3 gives C, R, SI, Eng, N4. Position 4 gives C, R, SI, Eng, sep, N4. Position 5 gives C, R,
    // SI, Eng, sep, UserCommand, N4.
    insertAt(KALMOS1, 2, SIUnits);
    insertAt(KALMOS1, 3, EngUnits);
    insertAt(KALMOS1, 4, sep);
    insertAt(KALMOS1, 5, UserCommand);
    connect(SIUnits, &QAction::triggered, this, &TDORVANELFORM::SIUnitsClick);
    connect(EngUnits, &QAction::triggered, this, &TDORVANELFORM::EngUnitsClick);
    // The removed ExecuteCommand1 had the same handler, so UserCommand takes over its command
    // under a new caption.
    connect(UserCommand, &QAction::triggered, this, &TDORVANELFORM::ExecuteCommand1Click);

    // Windows: ... Diagram, separator, Tile, separator, About QUIVAR, Cascade, then the window list.
    auto* sep2 = new QAction(this);
    sep2->setSeparator(true);
    AboutQUIVAR = new QAction(QStringLiteral("About QUIVAR"), this);
    AboutQUIVAR->setObjectName(QStringLiteral("AboutQUIVAR"));
    // Position 8 falls before Cascade1, giving …, Tile1, sep2, Cascade1, LinkXAxes1. Position 9
    // then falls after sep2, giving …, Tile1, sep2, AboutQUIVAR, Cascade1, LinkXAxes1. Window-list
    // entries are always appended at the end, so they do not shift these positions.
    insertAt(Windows1, 8, sep2);
    insertAt(Windows1, 9, AboutQUIVAR);
    // This reuses the About handler. AboutDORVANEL1 stays in the Help menu under its new caption,
    // so the two items do the same thing.
    connect(AboutQUIVAR, &QAction::triggered, this, &TDORVANELFORM::AboutDORVANEL1Click);
}

// 1 is the primary system, the value the check states above compare against.
void TDORVANELFORM::SIUnitsClick() {
    SwitchUnits(1);
}

// 2 stands for the secondary system. SwitchUnits treats any value other than 1 as secondary when
// setting the checks.
void TDORVANELFORM::EngUnitsClick() {
    SwitchUnits(2);
}

// The setting and the checks are updated before the early return. Clicking an already checked item
// unchecks it, and setChecked puts the check back, so choosing the current system again changes
// nothing else.
void TDORVANELFORM::SwitchUnits(int unitSystem) {
    const int old = AppState().Settings.UnitSystem;
    AppState().Settings.UnitSystem = unitSystem;
    SIUnits->setChecked(unitSystem == 1);
    EngUnits->setChecked(unitSystem != 1);
    // Conversion runs only on a real change. For example, with UnitSystem 1, clicking Secondary
    // Units calls ConvertUnits(1, 2) on each form window. Clicking it again returns here because
    // old equals 2.
    if (old == unitSystem)
        return;
    for (TDocumentWindow* w : DocumentWindows())
        if (w->Kind() == kindForm) {
            w->ConvertUnits(old, unitSystem);
            w->update();
        }
}

} // namespace bramoli

// TDORVANELFORM, the main window: an MDI frame with the program's menus. Its commands route to the
// active document window (CurrentForm) by the window's kind.
#pragma once

#include "filekinds.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace bramoli {

struct TPlotDocument;

class TDocumentWindow;

class TDORVANELFORM : public QMainWindow {
    Q_OBJECT
public:
    /// Builds the frame and its menus (FormCreate). Check Created() afterwards: a missing or damaged
    /// defaults file ends the program there.
    explicit TDORVANELFORM(QWidget* parent = nullptr);
    ~TDORVANELFORM() override;

    bool Created() const { return created_; }

    /// Enables the menu commands that fit CurrentForm and its kind.
    void UpdateMenu();
    /// Rebuilds the recent-file entries at the end of the File menu.
    void FixFileNameList();
    /// Opens a file in the window kind its extension and contents call for.
    void ReadaFile(const QString& path);
    /// Whether the file can be opened as how says: a regular, readable file, and the file that opening
    /// reads whole within the size it reads. Otherwise the reason is shown. Checked before any window is
    /// asked or closed; nothing of the file is read.
    bool CheckOpenableAs(const QString& path, TOpenAs how);
    /// Ends the program after a message (a file the stand-alone mode cannot open).
    void EndProgram();
    bool EndRequested() const { return endRequested_; }
    /// Start-up is over: the message loop runs.
    void SetStarted() { started_ = true; }
    /// Shows the about box modally.
    void ShowAboutBox();

    /// A new text editor window on the file; null (after the editor's message) when it cannot be read.
    class TEditForm* OpenEditor(const QString& path);
    /// A new plot window on the plot file; null (after its message) when it cannot be read.
    class TPlotForm* OpenPlot(const QString& path);
    /// A new view window of the kind on the file; null when it cannot be read.
    class TViewForm* OpenView(const QString& path, WindowKind kind);
    /// Adds a document window as an MDI child; shows and activates it unless show is false (a form window
    /// is read into its frame hidden first).
    QMdiSubWindow* AddDocumentWindow(TDocumentWindow* window, bool show = true);
    /// Shows an added document window and makes it the active one.
    void ShowDocumentWindow(QMdiSubWindow* sub);
    /// The open document windows in window order.
    QList<TDocumentWindow*> DocumentWindows() const;
    QMdiArea* MdiArea() const { return mdi_; }

    // The deck's files in the Windows menu (see mervol_files.cpp).
    /// The output files the deck's assignment lines name (none when it cannot be read).
    static QStringList AssignedOutputFilesOf(const QString& deck);
    void GetLSTFile(const QString& deck, bool show);
    void GetLOGFile(const QString& deck, bool show);
    void GetOUTFile(const QString& deck, bool show);
    void GetPLTFile(const QString& deck, bool show);
    void GetTBLFile(const QString& deck, bool show);
    void GetDGMFile(const QString& deck);
    /// Closes, without asking, every document window whose kind is within 100 of k.
    void DisposeKALMOSWindows(WindowKind k);
    /// Asks each document window that DisposeKALMOSWindows would close for one of the kinds its close
    /// question, in window order, without closing it; false at the first Cancel.
    bool QueryKALMOSWindows(const std::vector<WindowKind>& kinds) const;
    /// The document windows open now (but the form window and the table window, of which there is one
    /// each) stay open, until ReleaseKeptWindows, when a later opening disposes the windows of a deck:
    /// the files named together on the command line all stay open.
    void KeepOpenWindows();
    void ReleaseKeptWindows() { keptOpen_.clear(); }
    /// QueryKALMOSWindows for the kinds the running command has not asked already.
    bool QueryKALMOSWindowsOnce(std::vector<WindowKind> kinds) const;
    /// While it lives, the windows of these kinds count as asked by the running command (a command
    /// that asks first and then opens does not ask twice).
    struct KindsAskedScope {
        KindsAskedScope(TDORVANELFORM& w, std::vector<WindowKind> kinds) : w_(w) {
            w_.kindsAsked_ = std::move(kinds);
        }
        ~KindsAskedScope() { w_.kindsAsked_.clear(); }
        KindsAskedScope(const KindsAskedScope&) = delete;
        KindsAskedScope& operator=(const KindsAskedScope&) = delete;

    private:
        TDORVANELFORM& w_;
    };
    /// Opens an "Other files" entry in a view window captioned with the entry; file is where the entry's
    /// file is (empty: the caption names it, relative to the working directory).
    void OpenOutFile(const QString& caption, const QString& file = QString());
    void Input1Click();
    void Listing1Click();
    void Log1Click();
    /// Brings the table window to the front, or opens the current deck's table file.
    void Table1Click();
    void Diagram1Click();
    /// The project index dialog for an index file; the chosen project opens with ReadaFile.
    void ShowIndexDlg(const QString& indexFile);
    // Saving (see mervol_save.cpp).
    void New1Click();
    void Save1Click();
    /// Asks for a name in the save dialog and saves the window under it; whether it was saved.
    bool SaveWithDialog(TDocumentWindow* window, const QString& caption);
    void Saveas1Click();
    /// Exports the active window's picture or data (plot windows).
    void ExportPlot1Click();
    /// The Plot menu opens: New Plot is enabled when a deck is current and its directory holds a "*.PLT"
    /// file or, failing that, a "*.O*" file.
    void Plot1Click();
    // Plots (see mervol_plots.cpp).
    /// New Plot: the plot setup for the current deck's directory; a new plot window for its result.
    void NewPlot1Click();
    /// Overlay Plot: the plot setup adds lines to the last plot window made.
    void OverlayPlot1Click();
    /// Modify Plot: the modify dialog for the active plot window.
    void ModifyPlot1Click();
    /// The modify dialog for a plot window (also its double click). Deleting its last line releases the
    /// window without its close question.
    void ModifyPlot(class TPlotForm* plot);
    /// The view commands of the Plot menu act on the active plot window.
    void ZoomMode1Click();
    void PanMode1Click();
    void ZoomBack1Click();
    void ZoomForward1Click();
    void ResetZoom1Click();
    void ApplyView1Click();
    /// Windows > Link X axes: turned on, the other plot windows take the active one's X range.
    void LinkXAxes1Click();
    /// A plot window's view changed by the user: with linked X axes the other plot windows follow.
    void PlotViewChanged(class TPlotForm* source);
    /// Adds a plot window to the frame at its own size and shows it.
    void ShowPlotWindow(class TPlotForm* plot);
    /// A new plot window showing doc.
    class TPlotForm* MakePlotWindow(TPlotDocument&& doc);
    /// The plot setup dialog, created once and kept for the whole run (its plot counter numbers the
    /// captions of new plots).
    class TPlotSetup* PlotSetup();

    // Tables (see mervol_tables.cpp).
    /// New Table: the new-table dialog for the active deck editor's or form window's deck.
    void NewTable1Click();
    /// Insert/Delete Vars, Alter Table, Insert/Delete Runs: their dialogs on the open table.
    void InsertDeleteVars1Click();
    void AlterTable1Click();
    void InsertDeleteRuns1Click();
    /// Shows a new table in the table window, in place of the open one (which goes without asking).
    void ShowNewTable(struct TTable table);
    /// Closes the open table window without its question (there is one table at a time).
    void DiscardTableWindow();

    // Results of table runs (see mervol_results.cpp).
    /// Result Quantities: the dialog of the open table's result columns.
    void ResultQuantities1Click();
    /// Collect Results: the results of the run files now present, into the columns and the results file.
    void CollectResults1Click();
    /// Plot Result: a result against a variable, one point per run.
    void PlotResult1Click();
    /// Overlay Column: one column of an output file of every run, a line per run.
    void OverlayColumn1Click();
    /// The current table window when no table runs and it has result quantities; otherwise null (after
    /// saying so when it has none).
    class TTableForm* TableWithResultQuantities();
    /// The end of every table run: when the table has result quantities, collects them from the runs'
    /// files (failed runs give none), shows them in the table window and writes the results file
    /// beside the table. ranOnly: the runs Run Failed Rows ran again (empty: every run ran);
    /// runDirectory: where the runs ran when not beside the deck (a cluster directory). False after
    /// reporting a results file that could not be written.
    bool CollectTableResults(class TTableForm& form, const std::map<int, int>& ranOnly = {},
                             const QString& runDirectory = {});

    // Form documents (see mervol_forms.cpp).
    /// Opens a form document for editing: the form window with its Source page, the working directory
    /// the document's, "~temp.qvd" copied there. force: open the file even without a marker line.
    void EditQUIVAR(const QString& path, bool force);

    // Running the engine, the external tools, the manuals and the web site (mervol_run.cpp).
    void Calculate1Click();
    /// Run Table: writes the open table's run decks and runs the engine on each in turn; while they
    /// run, the item reads "Stop table" and stops them (the running engine is ended).
    void RunTable1Click();
    /// Run Failed Rows: Run Table for the runs marked as failed in the table window only.
    void RunFailedRows1Click();
    // Cluster runs of the open table (mervol_cluster.cpp).
    /// Run on Cluster: writes the table's job directory and submits it to Slurm when sbatch is there.
    void RunOnCluster1Click();
    /// Collect: the job's state, and when it has finished, its runs' files beside the deck.
    void Collect1Click();
    QAction *RunOnCluster1 = nullptr, *Collect1 = nullptr;
    /// The job directory of each table (by file name, else deck) used in this session.
    std::map<QString, QString> clusterDirs_;
    void CompileModule1Click();
    void RebuildKALMOS1Click();
    void ExecuteCommand1Click();
    void BRAMOLIHelpClick();
    void KALMOSHelpClick();
    void WebSiteClick();
    /// Opens a manual from the documentation folder or the program's folder with the PDF reader.
    void OpenManual(const QString& fileName);

    /// The settings dialog, created once at start-up.
    class TSetupDlg* SetupDlg = nullptr;
    /// The print window selection dialog, created once at start-up.
    class TPrintDlg* PrintDlg = nullptr;
    /// The plot setup dialog (PlotSetup() makes it when it is first needed).
    class TPlotSetup* PlotSetupDlg = nullptr;
    /// The distributable dialog, created at start-up (or when it is first needed).
    class TCreateIDDlg* CreateIDDlg = nullptr;
    /// QUIVAR > Create Distributable: the distributable dialog, modally.
    void CreateDistributable1Click();
    void Print1Click();
    void PrintSetup1Click();

    // Main-window data shared with the document commands.
    QString CurrentDeckName;
    QString PlotFileName;
    QStringList RecentFiles; ///< oldest first, at most 8
    QStringList ClosedWindowCaptions;
    bool LastSearchWasFind = false;
    bool LastSearchWasReplace = false;

    /// A menu item or separator of this window by its component name ("Save1", "SIUnits"); null when
    /// there is none.
    QAction* ActionNamed(const QString& name) const;
    /// A menu of this window by its component name ("File1", "Output1"); null when there is none.
    QMenu* MenuNamed(const QString& name) const;

    // Handlers of this window.
    void Exit1Click();
    void Tile1Click();
    void Cascade1Click();
    void Undo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Find1Click();
    void Replace1Click();
    void SearchAgain1Click();
    void AboutDORVANEL1Click();
    void OpenFileItem(int index);
    void Open1Click();
    void Setup1Click();
    void SIUnitsClick();
    void EngUnitsClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateKALMOSMenu();
    void CreateQUIVARMenu();
    void CreateParametricsMenu();
    void CreatePlotMenu();
    void CreateWindowsMenu();
    void CreateHelpMenu();
    void TrimForStandalone();
    void SwitchUnits(int unitSystem);
    /// Opens the file in the window class the way of opening calls for (the opener table,
    /// mervol_openers.cpp).
    void OpenAs(TOpenAs how, const QString& path, bool formByMarker);
    /// ReadaFile's branch for decks: the deck's files in the Windows menu, the deck in a text editor.
    void OpenDeck(const QString& path);
    /// The Windows-menu item back to its label, disabled: its window has closed.
    void ResetWindowsItem(TWindowsMenuItem item);
    /// ReadaFile's branch for form documents: the form window (re)created and the document read into
    /// it; with a Source page when the document opens for editing.
    void OpenFormDocument(const QString& path, bool formByMarker);
    /// Save of a form window: its values into the current deck (form page) or its source (Source page).
    void SaveFormWindow(class TQUIVARForm* form);
    /// Save as of a form window under the chosen name.
    void SaveFormAs(class TQUIVARForm* form, const QString& name);
    /// Writes the form's values into target. When the window edits its source, the Source page is
    /// reloaded from the written file and "~temp.qvd" takes the new state. False after a message.
    bool WriteFormValues(class TQUIVARForm* form, const QString& target);
    /// The Source page's Save: the source written to the document and to "~temp.qvd".
    bool SaveFormSource(class TQUIVARForm* form);
    /// Calculate's steps for a form window: the name, the checks and the save question. False: stop.
    bool PrepareFormRun(class TQUIVARForm* form, QString& name);
    /// The before and after commands of the form document a run is about to use.
    static void FormCommands(class TQUIVARForm* form, const QString& name, QString& before, QString& after);
    /// The first document window, in window order, captioned with the deck's name.
    TDocumentWindow* DeckWindowOf(const QString& deck) const;
    /// The table run's save question for the deck's window. False: the run does not start.
    bool SaveDeckBeforeTableRun(TDocumentWindow* deckWindow, const QString& deck);
    /// The Windows menu's listing, log, output and plot entries for a run deck's files.
    void ShowRunFiles(const QString& runDeck);
    /// Run Table, for every run or for the failed ones only.
    void RunTable(bool onlyFailed);
    /// The engine of table runs: ZEPHOR.exe in the engine directory (the program directory when that
    /// does not exist), else in a directory the user chooses, which becomes the engine directory.
    /// False when the user cancels.
    bool EngineForTableRuns(std::string& exe);
    /// Runs at the same time must not write the same file: when the runs share a file (shared), the
    /// user chooses between one run at a time (parallel becomes 1) and no run (false).
    bool RunsMayShareFiles(const std::vector<std::string>& shared, int& parallel);
    /// The question of the listing, log, output and plot windows a table run renews; plots made by Plot
    /// Result or Overlay Column and never saved are not asked about. False: the run does not start.
    bool QueryWindowsRenewedByRuns() const;
    /// Marks a plot window as made by the program from a table's results, and asks whether one is.
    static void MarkResultPlot(QWidget* plot);
    static bool IsResultPlot(const QWidget* window);
    /// Values with more digits than their run decks carry: the user is told which and may cancel.
    bool ValuesRunAsTyped(const struct TTable& table);
    /// The service's runs, as the progress window shows them (the run number one at a time, the
    /// counts several at a time).
    void RunWithProgress(class TTableRunService& service, const struct TTableRunRequest& request);
    void SubWindowActivated(QMdiSubWindow* sub);
    void FormDestroy();
    /// The number of fixed File menu items (11, or 8 in the stand-alone mode).
    int FixedFileItems() const;

    // Menus and items, named as the program's components.
    QMenu *File1, *Edit1, *KALMOS1, *QUIVAR1, *Parametrics1, *Plot1, *Windows1, *Help1;
    QAction *New1, *Open1, *Save1, *Saveas1, *ExportPlot1, *N5, *Print1, *PrintSetup1, *N6, *Setup1, *N10,
        *Exit1;
    QAction *Undo1, *Cut1, *Copy1, *Paste1, *N2, *Find1, *Replace1, *SearchAgain1;
    QAction *Calculate1, *RunTable1, *N3, *CompileModule1, *RebuildKALMOS1, *N4, *ExecuteCommand1;
    QAction *CreateDistributable1, *N9;
    QAction *NewTable1, *AlterTable1, *InsertDeleteRuns1, *InsertDeleteVars1, *N11, *RunFailedRows1;
    QAction *N12, *ResultQuantities1, *CollectResults1, *PlotResult1, *OverlayColumn1;
    QAction *NewPlot1, *OverlayPlot1, *ModifyPlot1;
    QAction *N13, *ZoomMode1, *PanMode1, *ZoomBack1, *ZoomForward1, *ResetZoom1, *ApplyView1;
    /// Checked: the active plot's axis limits follow its data as its files grow.
    QAction* FollowData1;
    QAction *Input1, *Listing1, *Log1, *Table1, *Diagram1, *N1, *Tile1, *Cascade1, *LinkXAxes1;
    QMenu* Output1;
    QAction *BRAMOLIHelp, *KALMOSHelp, *N8, *AboutDORVANEL1, *Website;
    // Stand-alone mode only.
    QAction *SIUnits = nullptr, *EngUnits = nullptr, *UserCommand = nullptr, *AboutQUIVAR = nullptr;

    /// The window Edit > Undo acts on: by the active window's declaration, itself or the text editor
    /// window created last; null when Undo does nothing.
    TDocumentWindow* UndoTarget() const;

    QMdiArea* mdi_ = nullptr;
    bool created_ = false;
    bool destroyed_ = false;
    bool endRequested_ = false;
    bool started_ = false;
    bool destroying_ = false;
    /// EditQUIVAR is opening a document: ReadaFile gives the form window its Source page.
    bool openingForEditing_ = false;
    /// The window kinds the running command has asked already (KindsAskedScope).
    std::vector<WindowKind> kindsAsked_;
    /// The windows DisposeKALMOSWindows leaves open (KeepOpenWindows).
    QList<QPointer<TDocumentWindow>> keptOpen_;
};

} // namespace bramoli

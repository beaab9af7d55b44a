// TQUIVARForm, the form window: a form document laid out as pages of controls (the main page and one
// page per tab window) and, in editing mode, a Source page with the document's text. Kind 2000 while a
// form page is shown, 2100 while the Source page is. The window keeps the file on disk, the source text
// and the form consistent with each other and with "~temp.qvd", the last saved state.
#pragma once

#include "documentwindow.h"
#include "editform.h"
#include "formcontrols.h"
#include "formdocument.h"
#include "formlayout.h"
#include "printable.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;
class QTabBar;
class QWheelEvent;

namespace bramoli {

class TFindDialog;
class TReplaceDialog;
class TSourceHighlighter;

/// The temporary copy of the document's last saved state, in the working directory.
inline const QString TempDocumentName = QStringLiteral("~temp.qvd");

/// Copies a file's bytes over another, replacing it only when the copy is complete; false with a
/// message naming the file and the reason.
bool CopyDocument(const QString& from, const QString& to, QString& error);

class TQUIVARForm : public TDocumentWindow, public TPrintable, public TFormHost {
    Q_OBJECT
public:
    /// FormCreate: defaults of the form state, the layout metrics (canvas font), FormWidth -1, the main
    /// page's scroll box, kind 2000, hidden. Becomes QUIVARForm.
    explicit TQUIVARForm(QWidget* parent = nullptr);
    ~TQUIVARForm() override;

    // Pages and tabs.
    /// Empties the page tabs.
    void ClearTabs();
    /// Adds the tab "Source" (editing mode; it is the first tab).
    void AddSourceTab();
    int TabCount() const;
    QString TabText(int index) const;
    /// Selects the tab as a user's page change (TabControlChanging, then TabControlChange); false when
    /// the switch was refused. For the tab shown already, only its page change runs (TabControlChange).
    bool SelectTab(int index);
    /// The window shows its form without page tabs (opened not for editing).
    void ShowFormPage();

    /// Reads the document into the window (ReadDeck); AppState().InputError is 0 afterwards when the
    /// reading succeeded and 100 when it stopped. Returns whether it succeeded.
    bool ReadDeck(const QString& fileName);
    /// Where the last ReadDeck spent its time, in milliseconds.
    struct TReadTimes {
        double Total = 0;
        double Reading = 0; ///< the document read into the model
        double Layout = 0;
        double Build = 0; ///< the controls created (TFormControls::Build)
    };
    TReadTimes LastReadTimes;
    /// The line (from 1) a picture, image or image-map error of the last reading names; 0 none.
    int ErrorLine() const { return errorLine_; }
    /// Loads the Source page's editor from the file (unmodified).
    bool LoadEditor(const QString& path);
    /// Selects a whole line (from 1) of the Source page's text, without its line break.
    void SelectSourceLine(int lineNumber);

    bool EditingMode = false;
    bool SourceShown = false;
    /// The editor's first visible line and caret, kept across page switches.
    int SourceTopLine = 0;
    int SourceCaret = 0;
    /// Set by a complete WriteDeck, cleared by a failed one.
    bool DeckWritten = false;
    /// Called after a picture, image or image-map error of a window without a Source page has been
    /// reported: such a form cannot be shown, and the program ends (the main window sets it).
    std::function<void()> EndProgram;

    /// Before a page switch to the tab: keeps the editor's position, checks the focused field when
    /// leaving a form page, and writes and re-reads the source when leaving the Source page. False
    /// when the switch is refused.
    bool TabControlChanging(int newIndex);
    /// After a page switch: shows the Source page or the tab's form page.
    void TabControlChange();
    /// The tab bar changed its tab by itself (its keys, an accessibility client): the tab shown goes
    /// back until the switch has passed TabControlChanging, as a click's would.
    void TabControlChanged(int index);
    /// The tab whose page is shown.
    int ShownTab() const;
    /// Ctrl+Page Up / Ctrl+Page Down on a window with page tabs: the previous / next page, from any
    /// page. False for any other key.
    bool PageSwitchKey(QKeyEvent* event);
    /// The page index of the form page shown (0 the main page).
    int CurrentPage() const { return currentPage_; }
    /// The tab index of a tab name (compared without regard to case), or -1.
    int FindTab(const QString& name) const;
    /// Colours the Source page's lines by their first characters with the settings' colours and styles.
    void Colorize();

    // Values and the document.
    /// Runs the number check of the focused field (AppState().InputError := 0 first); false on an error.
    bool CheckactiveInput();
    /// Writes the form's values into target (the backup when it is the document); DeckWritten.
    bool WriteDeck(const QString& target);
    bool DCKChanged() const;
    void ClearModify();
    /// The file inputs' check before a run, with its message or question; true: the run may go on.
    bool CheckAssigns();
    /// Writes the Source page's lines to the file, an empty line as "*"; false with a message on failure.
    bool SaveEditorLines(const QString& fileName);
    /// After a save of the document: "~temp.qvd" becomes a copy of it, so that declining to save later
    /// goes back to what was saved now. False with a message on failure.
    bool RenewSavedState();
    /// The Source page's Save: when the editor was modified, writes it to the document, disposes the
    /// form and, when the last reading had failed, reads it again; clears InputError; editor unmodified;
    /// ClearModify.
    bool SaveSource();
    /// The close question: "<file> has been changed.  Save it?" with Yes, No and Cancel when the form
    /// or the source has changes. True when the window may close.
    bool FormCloseQuery();
    QString BeforeCommand() const;
    QString AfterCommand() const;
    /// Frees all controls and elements (DisposeContent).
    void DisposeContent();
    /// Sets the scroll range of the page (SetScrollBar).
    void SetScrollBar(int page);
    /// The width of a page's vertical scroll bar, which is always shown.
    int VerticalScrollBarWidth() const;

    // TDocumentWindow
    TWindowCapabilities Capabilities() const override;
    bool TakesKind(WindowKind kind) const override { return kind == kindForm || kind == kindFormSource; }
    void FormActivate() override;
    /// The close question without closing (FormCloseQuery).
    bool QuerySave() override;
    bool Modified() const override;
    bool Save() override;
    bool SaveAs(const QString& name) override;
    void ConvertUnits(int oldSystem, int newSystem) override;
    void EditUndo() override;
    void EditCut() override;
    void EditCopy() override;
    void EditPaste() override;
    void ShowFind() override;
    void ShowReplace() override;
    void RepeatFind() override;
    void RepeatReplace() override;

    // Printing: the form (kind 2000) or its source (kind 2100).
    void PrintOn(TPrintJob& job) override;
    void Print(TPrintJob& job);
    void SourcePrint(TPrintJob& job);

    // The Source page's editing commands.
    void Find(TFindDialog* sender);
    void Replace(TReplaceDialog* sender);
    void Comment1Click();
    void PopupMenu1Popup();
    /// The line hint for a mouse position on the editor: "Line " + (first visible line + y / 16 + 1).
    void Editor1MouseMove(int y);
    /// The editor's hint of the last mouse move.
    QString LineHint() const { return lineHint_; }

    // Keys and the wheel on the form pages; true when the event was consumed.
    bool FormKeyDown(QKeyEvent* event);
    bool FormMouseWheel(QWheelEvent* event);

    TFormControls* Controls() const { return controls_.get(); }

    // TFormHost
    TFormDocument& Document() override { return doc_; }
    TFormLayout& Layout() override { return layout_; }
    const TTextMetrics& Metrics() const override;
    bool HasSourcePage() const override;
    bool SourcePageShown() const override;
    int ShownPage() const override;
    void ShowSourceLine(int lineNumber) override;
    bool SwitchToTab(const std::string& name) override;
    void SetInputError(int value) override;

    QTabBar* TabControl = nullptr;
    QPlainTextEdit* Editor = nullptr;
    /// One scroll box per page (page 0 the main page).
    std::vector<QScrollArea*> ScrollBoxes;
    TFindDialog* FindDialog = nullptr;
    TReplaceDialog* ReplaceDialog = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Comment1 = nullptr, *Undo1 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr,
            *SelectAll1 = nullptr;

signals:
    /// The main window's menus should follow the window's kind and state.
    void MenuUpdateNeeded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The window as the desktop shows it: the MDI frame around it, or the window itself.
    QWidget* Frame();
    /// The scroll box of a page, made when the page is first needed.
    QScrollArea* PageBox(int page);
    /// The tabs after a reading: "Source" kept, "Main" and one tab per tab window.
    void RebuildTabs(bool succeeded);
    /// The page index of a tab (tabs after "Source" count from 0).
    int PageOfTab(int index) const;
    /// Shows the page's scroll box (or the editor for -1) and hides the others.
    void ShowPage(int page);
    /// Takes keys, the wheel and focus losses of every control of the page.
    void WatchControls(int page);
    /// Creates the page's controls when it has none yet (a tab window's page is built when it is first
    /// shown); false when it had them.
    bool BuildPageControls(int page);
    /// Reports a message of the reader or the writer in its box.
    void ShowFormMessage(const FormMessage& message);
    /// The focusable controls of the shown page in tab order.
    std::vector<QWidget*> TabOrder() const;
    void ShowHelp();
    bool RestoreFromTemp();

    TFormDocument doc_;
    TFormLayout layout_;
    std::unique_ptr<TFormControls> controls_;
    std::unique_ptr<TTextMetrics> metrics_;
    int errorLine_ = 0;
    int currentPage_ = 0;
    QWidget* pageArea_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    std::vector<QWidget*> pageContents_;
    TTextFileShape shape_;
    TSourceHighlighter* highlighter_ = nullptr;
    QString lineHint_;
    /// The editor's text is being set by the window (not a user's change).
    bool loadingEditor_ = false;
    /// Controls are being freed: their focus losses run no checks.
    bool disposing_ = false;
};

} // namespace bramoli

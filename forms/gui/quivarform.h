// TQUIVARForm, the form window: a form document laid out as pages of controls (the main page and one
// page per tab window) and, in editing mode, a Source page with the document's text. Kind 2000 while a
// form page is shown, 2100 while the Source page is. The window keeps the file on disk, the source text
// and the form consistent with each other and with "~temp.qvd", the last saved state.
#pragma once

#include "documentwindow.h"
#include "formcontrols.h"
#include "formdocument.h"
#include "formlayout.h"
#include "printable.h"

#include <QString>

#include <memory>
#include <vector>

class QPlainTextEdit;
class QScrollArea;
class QTabBar;

namespace bramoli {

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
    /// the switch was refused.
    bool SelectTab(int index);
    /// The window shows its form without page tabs (opened not for editing).
    void ShowFormPage();

    /// Reads the document into the window (ReadDeck); AppState().InputError is 0 afterwards when the
    /// reading succeeded and 100 when it stopped. Returns whether it succeeded.
    bool ReadDeck(const QString& fileName);
    /// The line (from 1) a picture, image or image-map error of the last reading names; 0 none.
    int ErrorLine() const { return errorLine_; }
    /// Loads the Source page's editor from the file (unmodified).
    bool LoadEditor(const QString& path);
    /// Selects a whole line (from 1) of the Source page's text, without its line break.
    void SelectSourceLine(int lineNumber);

    bool EditingMode = false;
    bool SourceShown = false;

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
    /// The Source page's Save: when the editor was modified, writes it to the document, disposes the
    /// form and, when the last reading had failed, reads it again; clears InputError; editor unmodified;
    /// ClearModify.
    bool SaveSource();
    QString BeforeCommand() const;
    QString AfterCommand() const;
    /// Frees all controls and elements (DisposeContent).
    void DisposeContent();
    /// Sets the scroll range of the page (SetScrollBar).
    void SetScrollBar(int page);

    // TDocumentWindow
    TWindowCapabilities Capabilities() const override;
    bool TakesKind(int kind) const override { return kind == kindForm || kind == kindFormSource; }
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

private:
    TFormDocument doc_;
    TFormLayout layout_;
    std::unique_ptr<TFormControls> controls_;
    std::unique_ptr<TTextMetrics> metrics_;
    int errorLine_ = 0;
};

} // namespace bramoli

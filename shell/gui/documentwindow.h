// The base of every document window (an MDI child of the main window). Its kind (WindowKind, the
// table in filekinds.h) says what it shows: deck editor, other text editor, form window (form page or
// Source page), listing or plot data view, log view, plot, table, output file view, diagram.
// Each window class declares which of the main window's commands it takes (Capabilities); the main
// window enables its menu items from that declaration and its handlers act on the same declaration.
#pragma once

#include "filekinds.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace bramoli {

/// Where Edit > Undo goes for a window that takes it.
enum class TUndoTarget {
    None,       ///< no undo
    Self,       ///< the window's own EditUndo
    LastEditor, ///< the text editor window created last (EditForm), whichever editor is active
};

/// The name Save as proposes for a window.
enum class TSaveAsName {
    None,         ///< an empty name
    OwnFileName,  ///< the window's file name
    DeckName,     ///< the current deck's name
    PlotFileName, ///< the current deck's plot file
    Caption,      ///< the window's caption
};

/// The commands of the main window a document window takes.
struct TWindowCapabilities {
    TUndoTarget Undo = TUndoTarget::None;
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool Find = false;        ///< Find shows its find dialog
    bool Replace = false;     ///< Replace shows its replace dialog; Search Again then repeats either
    bool SearchAgain = false; ///< Search Again repeats its find (and its replace, with Replace)
    bool Save = false;        ///< File > Save writes it (Save, or SaveAs with a name asked for)
    bool SaveAs = false;      ///< File > Save as writes it under a chosen name (SaveAs)
    TSaveAsName SaveAsName = TSaveAsName::None;
    bool HoldsDeck = false;  ///< saving it under a new name renames the current deck
    std::string DefaultExt;  ///< the extension asked for when it has no file name (".DCK")
    bool Print = false;      ///< File > Print can print it
    bool Calculate = false;  ///< Calculate and New Table run on its file
    bool Compile = false;    ///< Compile Module compiles its file
    bool RunTable = false;   ///< Run Table runs it
    bool AlterTable = false; ///< Alter Table, Insert/Delete Runs and Insert/Delete Vars change it
    bool ModifyPlot = false;
    bool OverlayPlot = false;
    bool Export = false; ///< File > Export Plot... writes its picture or data in another format (Export)
};

/// The question a window with unsaved changes asks when it closes: "<name> has been changed.  Save it?"
/// with Yes, No and Cancel. True when the window may close: No, or Yes and save succeeded.
bool AskSaveChanges(const QString& name, const std::function<bool()>& save);

class TDocumentWindow : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentWindow(WindowKind kind, QWidget* parent = nullptr);
    ~TDocumentWindow() override;

    WindowKind Kind() const { return kind_; }
    void SetKind(WindowKind kind) { kind_ = kind; }

    /// What the window takes of the main window's commands in its present state. A window that
    /// declares nothing takes no command.
    virtual TWindowCapabilities Capabilities() const { return {}; }
    /// Whether the window can become a window of the kind (Save as gives the kind of the file's
    /// extension only to a window that can be one).
    virtual bool TakesKind(WindowKind kind) const { return kind == kind_; }

    /// The path of the document shown (empty for an unnamed one).
    virtual QString FileName() const { return fileName_; }
    virtual void SetFileName(const QString& name) { fileName_ = name; }

    /// Called when the window becomes the active document window, before it becomes CurrentForm.
    virtual void FormActivate() {}

    /// Asks the question the window asks when it is closed (save changes?) and acts on the answer,
    /// without closing. False when the user cancelled.
    virtual bool QuerySave() { return true; }

    /// Whether the document has changes not yet saved.
    virtual bool Modified() const { return false; }
    /// Writes the document under its file name (windows that declare Save). A failure has been
    /// reported when this returns false.
    virtual bool Save() { return false; }
    /// Writes the document under a new name, which it keeps (windows that declare SaveAs).
    virtual bool SaveAs(const QString& name) { return false; }

    /// Asks for a file and a format and writes the document there (windows that declare Export).
    virtual void Export() {}

    /// Converts the values shown from one unit system to the other (form windows).
    virtual void ConvertUnits(int oldSystem, int newSystem) {}

    // Edit commands; the main window calls them only where the window declares the command.
    virtual void EditUndo() {}
    virtual void EditCut() {}
    virtual void EditCopy() {}
    virtual void EditPaste() {}
    virtual void ShowFind() {}
    virtual void ShowReplace() {}
    virtual void RepeatFind() {}
    virtual void RepeatReplace() {}

private:
    WindowKind kind_;
    QString fileName_;
};

} // namespace bramoli

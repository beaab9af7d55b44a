// The base of every document window (an MDI child of the main window). Its kind is its integer tag:
// 1000 deck editor, 7000 other text editor, 2000/2100 form window, 3000 listing or plot data view,
// 3500 log view, 4000 plot, 5000 table, 6000 output file view, 8000 diagram.
#pragma once

#include <QString>
#include <QWidget>

namespace bramoli {

enum WindowKind {
    kindDeckEditor = 1000,
    kindForm = 2000,
    kindFormSource = 2100,
    kindListingView = 3000,
    kindLogView = 3500,
    kindPlot = 4000,
    kindTable = 5000,
    kindOutputView = 6000,
    kindTextEditor = 7000,
    kindDiagram = 8000,
};

class TDocumentWindow : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentWindow(int kind, QWidget* parent = nullptr);
    ~TDocumentWindow() override;

    int Kind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }

    /// The path of the document shown (empty for an unnamed one).
    virtual QString FileName() const { return fileName_; }
    virtual void SetFileName(const QString& name) { fileName_ = name; }

    /// Called when the window becomes the active document window, before it becomes CurrentForm.
    virtual void FormActivate() {}

    /// Asks the question the window asks when it is closed (save changes?) and acts on the answer,
    /// without closing. False when the user cancelled.
    virtual bool QuerySave() { return true; }

    /// Converts the values shown from one unit system to the other (form windows).
    virtual void ConvertUnits(int oldSystem, int newSystem) {}

    // Edit commands; the main window calls them only where the window's kind takes the command.
    virtual void EditUndo() {}
    virtual void EditCut() {}
    virtual void EditCopy() {}
    virtual void EditPaste() {}
    virtual void ShowFind() {}
    virtual void ShowReplace() {}
    virtual void RepeatFind() {}
    virtual void RepeatReplace() {}

private:
    int kind_;
    QString fileName_;
};

} // namespace bramoli

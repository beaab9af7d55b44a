// Form documents in the main window: opening them into the form window (for editing with a Source page,
// or as a form only), and saving them from either page.
#include "mervol.h"

#include "compiling.h"
#include "decklines.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "shellglobals.h"
#include "textio.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace bramoli {

namespace {

/// Copies the file over the target; a failure is reported with the file's name and the reason.
bool CopyReporting(const QString& from, const QString& to) {
    QString error;
    if (CopyDocument(from, to, error))
        return true;
    ShowMsg(error, MsgKind::Error, true);
    return false;
}

bool SameFile(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

void TDORVANELFORM::OpenFormDocument(const QString& path, bool formByMarker) {
    const bool editing = openingForEditing_;
    DisposeKALMOSWindows(kindForm);
    GetDGMFile(path);
    GetPLTFile(path, false);
    GetLSTFile(path, false);
    GetLOGFile(path, false);
    GetTBLFile(path, false);
    // Pictures, image maps and lookup files are named relative to the document's directory, where
    // "~temp.qvd" belongs too.
    QDir::setCurrent(FromStd(DirPart(Unquote(ToStd(path)))));
    // A document opened for editing gets its copy in its own directory (EditQUIVAR), not in whatever
    // directory was current.
    if (!editing)
        CopyReporting(FromStd(Unquote(ToStd(path))), TempDocumentName);

    auto* form = new TQUIVARForm();
    // A form without a Source page that cannot be shown ends the program.
    form->EndProgram = [this] { EndProgram(); };
    form->ClearTabs();
    // A document opened for editing always gets its Source page, also a form document known by its
    // extension alone: the page numbering of the window counts on it.
    if (editing || formByMarker) {
        form->EditingMode = true;
        form->SourceShown = true;
        form->AddSourceTab();
    }
    // The window is read inside its MDI frame, hidden, so it takes its size there and never shows
    // on its own.
    QMdiSubWindow* sub = AddDocumentWindow(form, false);
    form->ReadDeck(path);
    GetOUTFile(path, false);
    ShowDocumentWindow(sub);
    // For editing, the caller fills the Source page and selects it. A form with tab windows keeps its
    // tabs (the reading showed the first page).
    if (!form->EditingMode && form->TabCount() == 0)
        form->ShowFormPage();
    Input1->setText(QStringLiteral("Input ") + path);
    Input1->setEnabled(true);
    CurrentDeckName = path;
}

void TDORVANELFORM::EditQUIVAR(const QString& path, bool force) {
    if (path.isEmpty())
        return;
    const std::string file = Unquote(ToStd(path));
    if (!CheckOpenableAs(path, TOpenAs::FormDocument))
        return;
    bool formDocument = ExtensionKey(file) == ".QVD";
    if (!formDocument) {
        std::vector<std::string> lines;
        int readError = 0;
        formDocument = ReadFileLines(file, lines, readError) && HasMarkerLine(lines);
    }
    if (!formDocument && !force) {
        UpdateMenu();
        return;
    }
    // The windows the opening closes answer their close question first; a Cancel keeps them and
    // opens nothing.
    const std::vector<WindowKind> closed = DeckKinds();
    if (!QueryKALMOSWindowsOnce(closed))
        return;
    const KindsAskedScope asked(*this, closed);
    AppState().AssignedOutputFiles.clear();
    DisposeKALMOSWindows(kindForm);
    DisposeKALMOSWindows(kindDeckEditor);
    CurrentDeckName = path;
    // Pictures, image maps and lookup files are named relative to the document's directory.
    QDir::setCurrent(FromStd(DirPart(file)));

    openingForEditing_ = true;
    ReadaFile(path);
    openingForEditing_ = false;
    auto* form = qobject_cast<TQUIVARForm*>(AppState().QUIVARForm.data());
    if (!form || CurrentDeckName != path) {
        UpdateMenu();
        return;
    }
    const bool readOk = AppState().InputError == 0;
    if (!readOk && AppState().Compiling)
        AppState().Compiling->hide();
    form->LoadEditor(path);
    form->SetFileName(path);
    form->setWindowTitle(path);
    CopyReporting(FromStd(file), TempDocumentName);
    form->SelectTab(0);
    form->ClearModify();
    if (!readOk && form->ErrorLine() > 0)
        form->SelectSourceLine(form->ErrorLine());
    AppState().DeckSaved = true;
    UpdateMenu();
}

bool TDORVANELFORM::WriteFormValues(TQUIVARForm* form, const QString& target) {
    const bool ownDocument = SameFile(target, form->FileName());
    if (!form->WriteDeck(target))
        return false;
    if (!ownDocument)
        return true;
    // The Source page shows what is on disk now; otherwise the next switch from it would write the
    // old values back.
    if (form->HasSourcePage())
        form->LoadEditor(target);
    // Every save is the state a later "No" goes back to, with or without a Source page.
    return form->RenewSavedState();
}

bool TDORVANELFORM::SaveFormSource(TQUIVARForm* form) {
    if (!form->SaveSource())
        return false;
    if (!form->SaveEditorLines(form->FileName()) || !form->SaveEditorLines(TempDocumentName))
        return false;
    AppState().DeckSaved = true;
    return true;
}

void TDORVANELFORM::SaveFormWindow(TQUIVARForm* form) {
    if (form->Kind() == kindFormSource) {
        if (form->FileName().isEmpty())
            SaveWithDialog(form, form->windowTitle());
        else
            SaveFormSource(form);
        return;
    }
    if (!form->CheckactiveInput())
        return;
    // The window's own document: the current deck may since name another deck opened in an editor.
    if (WriteFormValues(form, form->FileName()))
        AppState().DeckSaved = true;
}

void TDORVANELFORM::SaveFormAs(TQUIVARForm* form, const QString& name) {
    if (IsEncodedFormDocument(ToStd(name))) {
        // An encoded copy cannot be edited on the Source page: the window stays on its plain document.
        // From the Source page the source is saved first, so that the copy holds what the page shows.
        if (form->Kind() == kindFormSource && !SaveFormSource(form))
            return;
        TFormDocument& doc = form->Document();
        const std::string document = doc.FileName;
        const QString fileName = form->FileName();
        const bool changed = form->DCKChanged();
        form->WriteDeck(name);
        doc.FileName = document;
        form->SetFileName(fileName);
        // The plain document has not received the values the copy has.
        if (changed)
            doc.Changed = true;
        return;
    }
    // The window takes the new name only when the document was written under it.
    const QString oldName = form->FileName();
    const std::string oldDocument = form->Document().FileName;
    form->SetFileName(name);
    bool saved = false;
    if (form->Kind() == kindFormSource) {
        form->Document().FileName = ToStd(name);
        saved = SaveFormSource(form);
    } else {
        saved = WriteFormValues(form, name);
    }
    if (!saved) {
        form->SetFileName(oldName);
        form->Document().FileName = oldDocument;
        return;
    }
    form->setWindowTitle(name);
    CurrentDeckName = name;
    Input1->setText(QStringLiteral("Input ") + name);
    Input1->setEnabled(true);
    AppState().DeckSaved = true;
}

} // namespace bramoli

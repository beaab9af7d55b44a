// New, Save and Save as of the document windows.
#include "mervol.h"

#include "diagramform.h"
#include "editform.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "shellglobals.h"

#include <QAction>

namespace bramoli {

namespace {

// The save dialog's filter rows; the row number is the filter index.
struct SaveRow {
    const char* ext;
    int kind; // 0: unchanged
    const char* filter;
};
constexpr SaveRow SaveTable[] = {
    {".DCK", kindDeckEditor, "KALMOS files|*.DCK"},
    {".QVD", kindForm, "QUIVAR files|*.QVD"},
    {".DEK", kindDeckEditor, "GANDOR files|*.DEK"},
    {".FOR", kindTextEditor, "FORTRAN files|*.FOR"},
    {".DVP", kindPlot, "DORVANEL Plot files|*.DVP"},
    {".BMP", 0, "Diagram Bitmap files.|*.BMP"},
    {".WMF", 0, "Diagram Meta files|*.WMF"},
    {".TBL", kindTable, "QUIVAR table files|*.TBL"},
    {"", 0, "Encoded QUIVAR file|*.QVX"},
    {".TXT", kindTextEditor, "All files|*"},
};

QString SaveFilter() {
    QStringList parts;
    for (const SaveRow& r : SaveTable)
        parts << QString::fromLatin1(r.filter);
    return parts.join(QLatin1Char('|'));
}

} // namespace

void TDORVANELFORM::New1Click() {
    auto* editor = new TEditForm();
    AddDocumentWindow(editor);
    UpdateMenu();
}

void TDORVANELFORM::Save1Click() {
    for (TDocumentWindow* w : DocumentWindows()) {
        switch (w->Kind()) {
        case kindDeckEditor:
        case kindTextEditor:
            if (auto* editor = qobject_cast<TEditForm*>(w)) {
                if (!editor->FileName().isEmpty())
                    editor->Save();
                else
                    SaveWithDialog(w, w->windowTitle(), w->Kind());
            }
            break;
        default:
            // Views and diagrams are not saved; the other kinds have no window class in this program yet.
            break;
        }
    }
    UpdateMenu();
}

void TDORVANELFORM::SaveWithDialog(TDocumentWindow* window, const QString& caption, int kind) {
    FileDialogRequest request;
    request.Title = QStringLiteral("Saving window ") + caption;
    request.Filter = SaveFilter();
    if (kind == kindDeckEditor || kind == kindTextEditor)
        request.FileName = QStringLiteral("*.DCK");
    else if (kind == kindFormSource)
        request.FileName = QStringLiteral("*.QVD");
    else if (kind == kindPlot)
        request.FileName = QStringLiteral("*.DVP");
    const auto chosen = ThePlatform().SaveFileDialog(request);
    if (!chosen)
        return;
    if (auto* editor = qobject_cast<TEditForm*>(window)) {
        editor->SetFileName(chosen->FileName);
        editor->setWindowTitle(chosen->FileName);
        editor->Save();
    }
}

void TDORVANELFORM::Saveas1Click() {
    TDocumentWindow* w = CurrentForm;
    if (!w)
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Save as");
    request.Filter = SaveFilter();
    switch (w->Kind()) {
    case kindDeckEditor:
    case kindTextEditor: request.FileName = w->FileName(); break;
    case kindForm:
    case kindFormSource: request.FileName = CurrentDeckName; break;
    case kindPlot: request.FileName = PlotFileName; break;
    case kindTable: request.FileName = w->windowTitle(); break;
    default: break;
    }
    const std::string ext = ExtensionKey(ToStd(request.FileName));
    int row = 0;
    for (const SaveRow& r : SaveTable) {
        ++row;
        if (ext == r.ext) {
            request.FilterIndex = row;
            request.DefaultExt = QString::fromLatin1(r.ext).mid(1);
            if (r.kind != 0 && !(w->Kind() == kindFormSource && r.kind == kindForm))
                w->SetKind(r.kind);
            break;
        }
    }
    const auto chosen = ThePlatform().SaveFileDialog(request);
    if (chosen) {
        const QString name = chosen->FileName;
        if (w->Kind() == kindTextEditor && ExtensionKey(ToStd(name)) == ".DCK")
            w->SetKind(kindDeckEditor);
        switch (w->Kind()) {
        case kindDeckEditor:
        case kindTextEditor:
            if (auto* editor = qobject_cast<TEditForm*>(w)) {
                editor->SetFileName(name);
                editor->setWindowTitle(name);
                Input1->setText(QStringLiteral("Input ") + name);
                editor->Save();
                CurrentDeckName = name;
            }
            break;
        case kindDiagram:
            if (auto* diagram = qobject_cast<TDiagramForm*>(w))
                diagram->SavePicture(name);
            break;
        default:
            break;
        }
    }
    UpdateMenu();
}

} // namespace bramoli

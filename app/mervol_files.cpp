// Opening files into document windows, the deck's files in the Windows menu, the recent-file entries
// and the open dialog.
#include "mervol.h"

#include "decklines.h"
#include "diagramform.h"
#include "editform.h"
#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "plotform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "recentfiles.h"
#include "shellglobals.h"
#include "tableform.h"
#include "textio.h"
#include "tindexdlg.h"
#include "viewform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace bramoli {

namespace {

/// The longest piece of a line the marker test looks at; the rest of a longer line is skipped.
constexpr qint64 MaxMarkerLineBytes = 64 * 1024;

/// The part of a file the marker test reads: the first lines of any deck lie well within it, and a file
/// without line ends (or a huge one) is not read through just to learn how it opens.
constexpr qint64 MaxMarkerScanBytes = 1024 * 1024;

/// The largest deck the main window reads whole for its assignment lines.
constexpr qint64 MaxDeckBytes = 64 * 1024 * 1024;

/// The largest diagram picture the main window loads.
constexpr qint64 MaxPictureBytes = 256 * 1024 * 1024;

/// Whether the file is a regular, readable file of at most maxBytes; otherwise the reason, naming it.
bool CheckOpenable(const std::string& file, qint64 maxBytes, QString& error) {
    std::string reason;
    const bool readable = CheckReadableFile(file, reason, static_cast<std::uint64_t>(maxBytes));
    error = FromStd(reason);
    return readable;
}

/// The first lines of the file (at most n, each cut to MaxMarkerLineBytes) within its first
/// MaxMarkerScanBytes.
std::vector<std::string> FirstLines(const QString& path, int n) {
    std::vector<std::string> lines;
    QFile f(FromStd(Unquote(ToStd(path))));
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const auto more = [&f] { return !f.atEnd() && f.pos() < MaxMarkerScanBytes; };
    for (int i = 0; i < n && more(); ++i) {
        QByteArray line = f.readLine(MaxMarkerLineBytes);
        if (!line.endsWith('\n'))
            while (more() && !f.readLine(MaxMarkerLineBytes).endsWith('\n')) {
            }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line.toStdString());
    }
    return lines;
}

/// Whether the file is a form document by its marker (normal mode only).
bool FormByMarker(const QString& path) {
    return !AppState().StandaloneMode && MarkerInFirstLines(FirstLines(path, 5));
}

/// The window kinds ReadaFile disposes for the file.
std::vector<WindowKind> KindsDisposedBy(const QString& path, bool formByMarker) {
    return KindsClosedByOpening(OpenAsFor(ToStd(path), formByMarker));
}

QString Derived(const std::string& base, const char* ext) {
    return FromStd(ResolveCase(base + ext));
}

/// The diagram picture of the deck: its base name with ".BMP", else with ".WMF"; empty when neither
/// exists or the name has no ".".
QString DiagramFileOf(const QString& deck) {
    if (!FromStd(FileNamePart(ToStd(deck))).contains(QLatin1Char('.')))
        return {};
    const std::string base = UpToFirstDot(ToStd(deck));
    for (const char* ext : {".BMP", ".WMF"})
        if (const QString name = Derived(base, ext); DerivedFileExists(ToStd(name)))
            return name;
    return {};
}

/// The file an opening reads whole, and the most it reads of it: the deck itself, the form document, or
/// the table or picture derived from the chosen name. Views page through files of any size, a plot file
/// is checked against its own counts before anything is allocated, and a text too large to edit is
/// offered in a view: these have no limit (an empty file name).
std::pair<std::string, std::uint64_t> FileReadWhole(const std::string& file, TOpenAs how) {
    switch (how) {
    case TOpenAs::Deck:
        return {file, MaxDeckBytes};
    case TOpenAs::FormDocument:
        return {file, MaxTextFileSize};
    case TOpenAs::Table: {
        const std::string table = ResolveCase(UpToFirstDot(file) + ".TBL");
        return {DerivedFileExists(table) ? table : std::string(), MaxTextFileSize};
    }
    case TOpenAs::Diagram:
        return {ToStd(DiagramFileOf(FromStd(file))), MaxPictureBytes};
    case TOpenAs::Plot:
    case TOpenAs::PlotData:
    case TOpenAs::Listing:
    case TOpenAs::Log:
    case TOpenAs::Text:
        break;
    }
    return {};
}

/// The same file: equal paths, or paths that lead to the same existing file.
bool SameFile(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

/// A file the deck names: a relative name is in the deck's directory, as the engine takes it.
QString InDeckDir(const QString& deck, const QString& name) {
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name[1] == QLatin1Char(':')))
        return name;
    return QDir(QFileInfo(deck).absolutePath()).filePath(name);
}

} // namespace

static void BringToFront(QMdiArea* mdi, TDocumentWindow* w);

TEditForm* TDORVANELFORM::OpenEditor(const QString& path) {
    // One editor per file: two would overwrite each other's changes.
    for (TDocumentWindow* w : DocumentWindows())
        if (auto* open = qobject_cast<TEditForm*>(w); open && SameFile(open->FileName(), path)) {
            BringToFront(mdi_, open);
            // The activation may come later on some platforms; the menus follow the editor now.
            if (AppState().CurrentForm != open)
                SubWindowActivated(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
            return open;
        }
    // A larger file takes long to load and many times its size in the editor; it is offered read-only
    // in a view window instead, which shows a file of any size at once.
    constexpr qint64 maxEditorBytes = 64 * 1024 * 1024;
    const qint64 size = QFileInfo(FromStd(Unquote(ToStd(path)))).size();
    if (size > maxEditorBytes) {
        const int answer =
            ShowMsg(path + QStringLiteral(" has %1 MB, too large to edit.  Open it read-only in a "
                                          "view window?")
                               .arg(size / (1024 * 1024)),
                    MsgKind::YesNoCancel, false);
        if (answer == mrYes)
            OpenView(path, kindOutputView);
        if (answer != mrNo)
            return nullptr;
    }
    auto* editor = new TEditForm();
    if (!editor->Open(path)) {
        delete editor;
        return nullptr;
    }
    AddDocumentWindow(editor);
    return editor;
}

TPlotForm* TDORVANELFORM::OpenPlot(const QString& path) {
    auto* plot = new TPlotForm();
    // A file that cannot be read makes no window.
    if (!plot->Open(FromStd(Unquote(ToStd(path))))) {
        delete plot;
        return nullptr;
    }
    ShowPlotWindow(plot);
    return plot;
}

TViewForm* TDORVANELFORM::OpenView(const QString& path, WindowKind kind) {
    auto* view = new TViewForm();
    view->SetKind(kind);
    if (!view->Open(path)) {
        delete view;
        return nullptr;
    }
    AddDocumentWindow(view);
    return view;
}

bool TDORVANELFORM::CheckOpenableAs(const QString& path, TOpenAs how) {
    const std::string file = Unquote(ToStd(path));
    const auto [readWhole, maxBytes] = FileReadWhole(file, how);
    QString refusal;
    if (!CheckOpenable(file, std::numeric_limits<qint64>::max(), refusal) ||
        (!readWhole.empty() && !CheckOpenable(readWhole, static_cast<qint64>(maxBytes), refusal))) {
        ShowMsg(refusal, MsgKind::Error, true);
        return false;
    }
    return true;
}

void TDORVANELFORM::EndProgram() {
    endRequested_ = true;
    // During start-up the caller sees the request; later the message loop ends.
    if (started_)
        QCoreApplication::exit(1);
}

void TDORVANELFORM::ReadaFile(const QString& path) {
    const std::string ext = ExtensionKey(ToStd(path));
    // A file that cannot be opened changes nothing: no window goes, the recent-file list stays. The
    // file is known to be a regular one before its first lines are read for the marker.
    const std::string file = Unquote(ToStd(path));
    QString refusal;
    if (!CheckOpenable(file, std::numeric_limits<qint64>::max(), refusal)) {
        ShowMsg(refusal, MsgKind::Error, true);
        return;
    }
    const bool formByMarker = FormByMarker(path);
    // In the stand-alone mode a file other than a form document ends the program below, unread.
    const bool refusedByMode = AppState().StandaloneMode && ext != ".QVD";
    if (!refusedByMode && !CheckOpenableAs(path, OpenAsFor(file, formByMarker)))
        return;
    // In the normal mode a plain form document opens for editing, however it was chosen.
    if (!AppState().StandaloneMode && !openingForEditing_ && (ext == ".QVD" || formByMarker)) {
        EditQUIVAR(path, formByMarker);
        return;
    }
    if (!QueryKALMOSWindowsOnce(KindsDisposedBy(path, formByMarker)))
        return;
    std::vector<std::string> recent;
    for (const QString& r : RecentFiles)
        recent.push_back(ToStd(r));
    AddRecentFile(recent, ToStd(path));
    RecentFiles.clear();
    for (const std::string& r : recent)
        RecentFiles << FromStd(r);
    FixFileNameList();

    if (formByMarker && ext != ".QVD")
        ShowMsg(QString::fromStdString(MarkerWrongExtensionMessage(ToStd(path))), MsgKind::Information, true);
    if (AppState().StandaloneMode && ext != ".QVD") {
        ShowMsg(path + QStringLiteral(" is not a QUIVAR file."), MsgKind::Error, true);
        EndProgram();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenAs(OpenAsFor(ToStd(path), formByMarker), path, formByMarker);
    FixFileNameList();
    QApplication::restoreOverrideCursor();
}

void TDORVANELFORM::OpenDeck(const QString& path) {
    DisposeKALMOSWindows(kindDeckEditor);
    GetDGMFile(path);
    GetLSTFile(path, false);
    GetLOGFile(path, false);
    GetTBLFile(path, false);
    GetPLTFile(path, false);
    // The deck's assignment lines name output files the Windows menu offers.
    AppState().AssignedOutputFiles = AssignedOutputFilesOf(path);
    GetOUTFile(path, false);
    if (OpenEditor(path)) {
        Input1->setText(QStringLiteral("Input ") + path);
        Input1->setEnabled(true);
        CurrentDeckName = path;
    }
}

void TDORVANELFORM::ResetWindowsItem(TWindowsMenuItem item) {
    switch (item) {
    case TWindowsMenuItem::Input:
        Input1->setText(QStringLiteral("Input"));
        Input1->setEnabled(false);
        CurrentDeckName.clear();
        break;
    case TWindowsMenuItem::Listing:
        Listing1->setText(QStringLiteral("Listing"));
        Listing1->setEnabled(false);
        break;
    case TWindowsMenuItem::Log:
        Log1->setText(QStringLiteral("Log"));
        Log1->setEnabled(false);
        break;
    case TWindowsMenuItem::Table:
        AppState().TableForm = nullptr;
        Table1->setText(QStringLiteral("Table"));
        Table1->setEnabled(false);
        break;
    case TWindowsMenuItem::Output:
        Output1->setTitle(QStringLiteral("Output"));
        Output1->clear();
        Output1->menuAction()->setEnabled(false);
        break;
    case TWindowsMenuItem::Diagram:
        Diagram1->setText(QStringLiteral("Diagram"));
        Diagram1->setEnabled(false);
        break;
    case TWindowsMenuItem::None:
        break;
    }
}

void TDORVANELFORM::DisposeKALMOSWindows(WindowKind k) {
    ClosedWindowCaptions.clear();
    for (;;) {
        TDocumentWindow* found = nullptr;
        for (TDocumentWindow* w : DocumentWindows())
            if (SameKindFamily(w->Kind(), k) && !keptOpen_.contains(w)) {
                found = w;
                break;
            }
        if (!found)
            break;
        ClosedWindowCaptions << found->windowTitle();
        // Freed without asking.
        if (AppState().CurrentForm == found)
            AppState().CurrentForm = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(found->parentWidget()))
            delete sub;
        else
            delete found;
        if (const TKindRow* row = KindRowOf(k))
            ResetWindowsItem(row->MenuItem);
    }
}

void TDORVANELFORM::KeepOpenWindows() {
    keptOpen_.clear();
    // There is one form window and one table window: a later one takes their place.
    for (TDocumentWindow* w : DocumentWindows())
        if (w != AppState().QUIVARForm && w != AppState().TableForm)
            keptOpen_ << w;
}

bool TDORVANELFORM::QueryKALMOSWindowsOnce(std::vector<WindowKind> kinds) const {
    std::erase_if(kinds, [this](WindowKind k) {
        return std::find(kindsAsked_.begin(), kindsAsked_.end(), k) != kindsAsked_.end();
    });
    return QueryKALMOSWindows(kinds);
}

bool TDORVANELFORM::QueryKALMOSWindows(const std::vector<WindowKind>& kinds) const {
    for (TDocumentWindow* w : DocumentWindows()) {
        const bool disposed =
            !keptOpen_.contains(w) && std::any_of(kinds.begin(), kinds.end(),
                                                  [w](WindowKind k) { return SameKindFamily(w->Kind(), k); });
        if (disposed && !w->QuerySave())
            return false;
    }
    return true;
}

/// Listing (".LST") and log (".log") names come from the deck path up to its last ".".
static void FindRunFile(TDORVANELFORM& w, const QString& deck, bool show, WindowKind kind, const char* ext,
                        QAction* item, const QString& label) {
    w.DisposeKALMOSWindows(kind);
    const QString name = Derived(UpToLastDot(ToStd(deck)), ext);
    const bool encoded = IsEncodedFormDocument(ToStd(deck));
    if (DerivedFileExists(ToStd(name)) && !encoded) {
        if (show)
            w.OpenView(name, kind);
        item->setText(label + QStringLiteral(" ") + name);
        item->setEnabled(true);
    } else {
        item->setText(label);
        item->setEnabled(false);
    }
}

QStringList TDORVANELFORM::AssignedOutputFilesOf(const QString& deck) {
    TAssignedOutputFiles assigned;
    std::string content, error;
    if (ReadWholeFile(Unquote(ToStd(deck)), content, error))
        for (const std::string& line : SplitLines(content))
            assigned.AddLine(line, ToStd(deck));
    QStringList files;
    for (const std::string& f : assigned.Files)
        files << FromStd(f);
    return files;
}

void TDORVANELFORM::GetLSTFile(const QString& deck, bool show) {
    FindRunFile(*this, deck, show, kindListingView, ".LST", Listing1, QStringLiteral("Listing"));
}

void TDORVANELFORM::GetLOGFile(const QString& deck, bool show) {
    FindRunFile(*this, deck, show, kindLogView, ".log", Log1, QStringLiteral("Log"));
}

void TDORVANELFORM::GetOUTFile(const QString& deck, bool show) {
    DisposeKALMOSWindows(kindOutputView);
    Output1->clear();
    int count = 0;
    Output1->menuAction()->setEnabled(true);
    // A file is offered once, also when it is found by the search and named by an assignment line
    // (the deck's own "***.OUT" is both), relative in one and absolute in the other.
    QStringList listed;
    auto addEntry = [&](const QString& caption, const QString& file) {
        const QString where = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        if (std::any_of(listed.begin(), listed.end(), [&](const QString& l) { return SameFile(l, where); }))
            return;
        listed << where;
        ++count;
        QAction* entry = Output1->addAction(caption);
        entry->setData(static_cast<int>(kindOutputView));
        connect(entry, &QAction::triggered, this, [this, caption, file] { OpenOutFile(caption, file); });
        if (show || ClosedWindowCaptions.contains(caption))
            if (TViewForm* view = OpenView(file, kindOutputView))
                view->setWindowTitle(caption);
    };
    // Output files: the deck path up to the file name's first "." + ".O*", any letter case.
    const std::string base = UpToFirstDot(ToStd(deck));
    const QString dir = FromStd(DirPart(base));
    const QString stem = FromStd(FileNamePart(base));
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList found =
        d.entryList({stem + QStringLiteral(".O*")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The files are where the deck is, whatever the working directory; the views are captioned with
    // the entries' names, so that a renewal finds the ones that were open.
    for (const QString& name : found)
        addEntry(name, d.absoluteFilePath(name));
    for (const QString& assigned : std::as_const(AppState().AssignedOutputFiles)) {
        const QString caption = FromStd(Unquote(ToStd(assigned)));
        addEntry(caption, FromStd(ResolveCase(ToStd(InDeckDir(deck, caption)))));
    }
    if (count == 0) {
        Output1->setTitle(QStringLiteral("Output"));
        Output1->menuAction()->setEnabled(false);
    } else {
        Output1->setTitle(QStringLiteral("Other files"));
    }
}

void TDORVANELFORM::OpenOutFile(const QString& caption, const QString& file) {
    QString name = caption;
    QString path = file.isEmpty() ? caption : file;
    if (file.isEmpty() && !DerivedFileExists(ToStd(name))) {
        name.remove(name.indexOf(QLatin1Char('&')), name.contains(QLatin1Char('&')) ? 1 : 0);
        path = name;
    }
    path = FromStd(ResolveCase(ToStd(path)));
    if (DerivedFileExists(ToStd(path))) {
        if (HasDirPart(ToStd(name)))
            QDir::setCurrent(FromStd(DirPart(ToStd(path))));
        if (TViewForm* view = OpenView(path, kindOutputView))
            view->setWindowTitle(name);
        UpdateMenu();
    } else {
        ShowMsg(name + QStringLiteral(" no longer exists"), MsgKind::WarningOkCancel, true);
    }
}

void TDORVANELFORM::GetPLTFile(const QString& deck, bool show) {
    DisposeKALMOSWindows(kindPlot);
    const QString name = Derived(UpToFirstDot(ToStd(deck)), ".PLT");
    if (DerivedFileExists(ToStd(name))) {
        PlotFileName = name;
        if (show)
            OpenView(name, kindListingView);
    } else {
        PlotFileName.clear();
    }
}

void TDORVANELFORM::GetTBLFile(const QString& deck, bool show) {
    DisposeKALMOSWindows(kindTable);
    const QString name = Derived(UpToFirstDot(ToStd(deck)), ".TBL");
    if (!DerivedFileExists(ToStd(name))) {
        Table1->setText(QStringLiteral("Table"));
        Table1->setEnabled(false);
        return;
    }
    DiscardTableWindow();
    if (show) {
        auto* table = new TTableForm(5, 3);
        AddDocumentWindow(table);
        // A table file that cannot be read leaves no empty table behind (its message has been shown).
        if (!table->ReadTable(name)) {
            if (AppState().CurrentForm == table)
                AppState().CurrentForm = nullptr;
            delete table->parentWidget();
        }
    }
    Table1->setText(QStringLiteral("Table ") + name);
    Table1->setEnabled(true);
    UpdateMenu();
}

void TDORVANELFORM::GetDGMFile(const QString& deck) {
    DisposeKALMOSWindows(kindDiagram);
    if (!FromStd(FileNamePart(ToStd(deck))).contains(QLatin1Char('.')))
        return;
    const QString name = DiagramFileOf(deck);
    // A pipe or device under the picture's name would block or never end the loading.
    QString refusal;
    const bool openable = !name.isEmpty() && CheckOpenable(ToStd(name), MaxPictureBytes, refusal);
    if (!name.isEmpty() && !openable)
        ShowMsg(refusal, MsgKind::Error, true);
    if (!openable) {
        Diagram1->setText(QStringLiteral("Diagram"));
        Diagram1->setEnabled(false);
        return;
    }
    auto* diagram = new TDiagramForm();
    diagram->LoadPicture(name);
    AddDocumentWindow(diagram);
    if (ExtensionKey(ToStd(name)) == ".BMP")
        diagram->FitToScreen();
    Diagram1->setText(QStringLiteral("Diagram ") + name);
    Diagram1->setEnabled(true);
}

static void BringToFront(QMdiArea* mdi, TDocumentWindow* w) {
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->widget() == w) {
            sub->showNormal();
            mdi->setActiveSubWindow(sub);
        }
}

void TDORVANELFORM::Input1Click() {
    for (TDocumentWindow* w : DocumentWindows())
        if ((w->Kind() == kindDeckEditor || w->Kind() == kindForm) && w->FileName() == CurrentDeckName) {
            BringToFront(mdi_, w);
            UpdateMenu();
            return;
        }
    if (!CurrentDeckName.isEmpty() && ExtensionKey(ToStd(CurrentDeckName)) == ".QVD") {
        auto* form = new TQUIVARForm();
        form->EndProgram = [this] { EndProgram(); };
        QMdiSubWindow* sub = AddDocumentWindow(form, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        form->ReadDeck(CurrentDeckName);
        QApplication::restoreOverrideCursor();
        ShowDocumentWindow(sub);
        // A form with tab windows keeps its tabs (the reading showed the first page).
        if (form->TabCount() == 0)
            form->ShowFormPage();
    } else if (!CurrentDeckName.isEmpty()) {
        OpenEditor(CurrentDeckName);
    }
    UpdateMenu();
}

static void FrontOrOpen(TDORVANELFORM& w, WindowKind kind, const std::function<void()>& open) {
    for (TDocumentWindow* d : w.DocumentWindows())
        if (d->Kind() == kind) {
            BringToFront(w.MdiArea(), d);
            w.UpdateMenu();
            return;
        }
    if (!w.CurrentDeckName.isEmpty())
        open();
    w.UpdateMenu();
}

void TDORVANELFORM::Listing1Click() {
    FrontOrOpen(*this, kindListingView, [this] { GetLSTFile(CurrentDeckName, true); });
}

void TDORVANELFORM::Log1Click() {
    FrontOrOpen(*this, kindLogView, [this] { GetLOGFile(CurrentDeckName, true); });
}

void TDORVANELFORM::Table1Click() {
    if (TDocumentWindow* table = AppState().TableForm)
        BringToFront(mdi_, table);
    else if (!CurrentDeckName.isEmpty())
        GetTBLFile(CurrentDeckName, true);
    UpdateMenu();
}

void TDORVANELFORM::Diagram1Click() {
    FrontOrOpen(*this, kindDiagram, [this] { GetDGMFile(CurrentDeckName); });
}

void TDORVANELFORM::ShowIndexDlg(const QString& indexFile) {
    TIndexDlg dlg(this);
    dlg.IndexFileName = indexFile;
    dlg.OpenDocument = [this](const QString& document) { ReadaFile(document); };
    dlg.exec();
}

void TDORVANELFORM::Open1Click() {
    const std::vector<WindowKind> asked{kindDeckEditor, kindForm, kindFormSource, kindTable};
    for (TDocumentWindow* w : DocumentWindows())
        if (std::find(asked.begin(), asked.end(), w->Kind()) != asked.end() && !w->QuerySave())
            return;
    for (TDocumentWindow* w : DocumentWindows())
        if (w->Kind() == kindOutputView)
            delete w->parentWidget();
    FileDialogRequest request;
    request.Title = QStringLiteral("Open");
    if (AppState().StandaloneMode) {
        request.DefaultExt = QStringLiteral("QVD");
        request.FilterIndex = 2;
        request.Filter = QStringLiteral("QUIVAR files|*.QVD");
    } else {
        request.Filter = FromStd(OpenFilter());
        request.FilterIndex = 2;
    }
    const auto chosen = ThePlatform().OpenFileDialog(request);
    if (chosen) {
        const std::string ext = ExtensionKey(ToStd(chosen->FileName));
        if (ext == ".IDX") {
            ShowIndexDlg(chosen->FileName);
        } else {
            QFile::remove(QStringLiteral("~temp.qvd"));
            const KindsAskedScope scope(*this, asked);
            if (ext == ".QVD" && !AppState().StandaloneMode)
                EditQUIVAR(chosen->FileName, false);
            else
                ReadaFile(chosen->FileName);
        }
    }
    UpdateMenu();
}

void TDORVANELFORM::OpenFileItem(int index) {
    if (index < 0 || index >= RecentFiles.size())
        return;
    const QString path = RecentFiles[index];
    if (!FileExistsUnquoted(ToStd(path))) {
        ShowMsg(path + QStringLiteral(" no longer exists"), MsgKind::WarningOkCancel, true);
        RecentFiles.removeAt(index);
        FixFileNameList();
        return;
    }
    // Checked and asked before the working directory changes: a failure or Cancel changes nothing.
    QString refusal;
    if (!CheckOpenable(Unquote(ToStd(path)), std::numeric_limits<qint64>::max(), refusal)) {
        ShowMsg(refusal, MsgKind::Error, true);
        return;
    }
    const bool formByMarker = FormByMarker(path);
    if (!CheckOpenableAs(path, OpenAsFor(Unquote(ToStd(path)), formByMarker)))
        return;
    std::vector<WindowKind> kinds = KindsDisposedBy(path, formByMarker);
    if (!QueryKALMOSWindows(kinds))
        return;
    QDir::setCurrent(FromStd(DirPart(ToStd(path))));
    const KindsAskedScope scope(*this, std::move(kinds));
    if (!AppState().StandaloneMode && (ExtensionKey(ToStd(path)) == ".QVD" || formByMarker)) {
        EditQUIVAR(path, formByMarker);
    } else {
        ReadaFile(path);
        QFile::remove(QStringLiteral("~temp.qvd"));
    }
    UpdateMenu();
}

} // namespace bramoli

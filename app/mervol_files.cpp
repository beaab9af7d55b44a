// Opening files into document windows, the recent-file entries and the open dialog.
#include "mervol.h"

#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "recentfiles.h"
#include "shellglobals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>

namespace bramoli {

namespace {

/// Whether one of the first lines (at most 5, up to the first one found) contains "*QUIVAR".
bool HasMarkerLine(const QString& path) {
    QFile f(FromStd(Unquote(ToStd(path))));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (int i = 0; i < 5 && !f.atEnd(); ++i)
        if (f.readLine().toUpper().contains("*QUIVAR"))
            return true;
    return false;
}

} // namespace

void TDORVANELFORM::EndProgram() {
    endRequested_ = true;
    // During start-up the caller sees the request; later the message loop ends.
    if (started_)
        QCoreApplication::exit(1);
}

void TDORVANELFORM::ReadaFile(const QString& path) {
    const std::string ext = ExtensionKey(ToStd(path));
    std::vector<std::string> recent;
    for (const QString& r : RecentFiles)
        recent.push_back(ToStd(r));
    AddRecentFile(recent, ToStd(path));
    RecentFiles.clear();
    for (const std::string& r : recent)
        RecentFiles << FromStd(r);
    FixFileNameList();

    bool formByMarker = false;
    if (HasMarkerLine(path) && !StandaloneMode) {
        if (ext != ".QVD")
            ShowMsg(QStringLiteral("File ") + path +
                        QStringLiteral(" contains a *QUIVAR comment line indicating that it is a QUIVAR file. "
                                       "Please change the filename extension to .QVD."),
                    1, true);
        formByMarker = true;
    }
    if (StandaloneMode && ext != ".QVD") {
        ShowMsg(path + QStringLiteral(" is not a QUIVAR file."), 0, true);
        EndProgram();
        return;
    }
    Q_UNUSED(formByMarker);
    // No window class can show this file yet.
    ShowMsg(QStringLiteral("BRAMOLI cannot show ") + path + QStringLiteral(" in this version."), 1, true);
    FixFileNameList();
}

void TDORVANELFORM::Open1Click() {
    for (TDocumentWindow* w : DocumentWindows()) {
        const int k = w->Kind();
        if ((k == kindDeckEditor || k == kindForm || k == kindFormSource || k == kindTable) && !w->QuerySave())
            return;
    }
    for (TDocumentWindow* w : DocumentWindows())
        if (w->Kind() == kindOutputView)
            w->parentWidget()->close();
    FileDialogRequest request;
    request.Title = QStringLiteral("Open");
    if (StandaloneMode) {
        request.DefaultExt = QStringLiteral("QVD");
        request.FilterIndex = 2;
        request.Filter = QStringLiteral("QUIVAR files|*.QVD;*.qvd");
    } else {
        request.Filter = QStringLiteral("Decks (*.DCK)|*.DCK;*.dck|QUIVAR files (*.QVD)|*.QVD;*.qvd|All files|*");
        request.FilterIndex = 1;
    }
    const auto chosen = ThePlatform().OpenFileDialog(request);
    if (chosen) {
        QFile::remove(QStringLiteral("~temp.qvd"));
        ReadaFile(chosen->FileName);
    }
    UpdateMenu();
}

void TDORVANELFORM::OpenFileItem(int index) {
    if (index < 0 || index >= RecentFiles.size())
        return;
    const QString path = RecentFiles[index];
    if (!FileExistsUnquoted(ToStd(path))) {
        ShowMsg(path + QStringLiteral(" no longer exists"), 2, true);
        RecentFiles.removeAt(index);
        FixFileNameList();
        return;
    }
    QDir::setCurrent(FromStd(DirPart(ToStd(path))));
    ReadaFile(path);
    QFile::remove(QStringLiteral("~temp.qvd"));
    UpdateMenu();
}

} // namespace bramoli

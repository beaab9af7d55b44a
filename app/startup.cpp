#include "startup.h"

#include "compiling.h"
#include "createiddlg.h"
#include "lib1.h"
#include "mervol.h"
#include "paths.h"
#include "platform.h"
#include "printdlg.h"
#include "qtconv.h"
#include "setupdlg.h"
#include "shellglobals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <exception>

namespace bramoli {

bool IsStandaloneExecutable(const QString& exePath) {
    const QString name = FromStd(FileNamePart(ToStd(exePath))).toUpper();
    return !name.startsWith(QStringLiteral("DORVANEL")) && !name.startsWith(QStringLiteral("BRAMOLI"));
}

QString StandaloneBase(const QString& exePath) {
    if (exePath.endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive))
        return exePath.left(exePath.size() - 4);
    return exePath;
}

bool DeliverReporting(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& e) {
        ShowMsg(QStringLiteral("The command stopped with an error: ") + QString::fromLocal8Bit(e.what()),
                MsgKind::Error, true);
    } catch (...) {
        ShowMsg(QStringLiteral("The command stopped with an unknown error."), MsgKind::Error, true);
    }
    return false;
}

std::unique_ptr<TDORVANELFORM> StartUp(const QString& exePath, const QStringList& arguments) {
    // Relative names on the command line belong to the directory the program was started in; the main
    // window changes the working directory to ProgramDir.
    const QString startDir = QDir::currentPath();
    AppState().StandaloneMode = IsStandaloneExecutable(exePath);
    AppState().ProgramDir = FromStd(DirPart(ToStd(QFileInfo(exePath).absoluteFilePath())));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setApplicationName(QStringLiteral("BRAMOLI"));

    auto main = std::make_unique<TDORVANELFORM>();
    QApplication::restoreOverrideCursor();
    if (!main->Created())
        return nullptr;
    // Maximised; without a window manager that asks for the screen's size explicitly.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    // The dialogs that live for the whole run.
    main->SetupDlg = new TSetupDlg(main.get());
    main->SetupDlg->SetDocumentWindows([w = main.get()] { return w->DocumentWindows(); });
    main->PrintDlg = new TPrintDlg(main.get());
    main->PlotSetup();
    AppState().Compiling = new TCompiling(main.get());
    main->CreateIDDlg = new TCreateIDDlg(main.get());

    main->ShowAboutBox();

    if (!arguments.isEmpty()) {
        // Every name opens as Open would (a file manager passes several); a missing one is skipped, and a
        // missing first one shows the open dialog in the stand-alone mode. The files opened before a
        // name stay open: several decks are each in a window, the last one the current deck.
        for (qsizetype i = 0; i < arguments.size() && !main->EndRequested(); ++i) {
            main->KeepOpenWindows();
            const QString name = FromStd(Unquote(ToStd(arguments[i])));
            const QString path =
                name.isEmpty() ? name : FromStd(ResolveCase(ToStd(QDir(startDir).absoluteFilePath(name))));
            if (!path.isEmpty() && FileExistsUnquoted(ToStd(path))) {
                if (ExtensionKey(ToStd(path)) == ".IDX")
                    main->ShowIndexDlg(path);
                else
                    main->ReadaFile(path);
            } else if (i == 0 && AppState().StandaloneMode)
                main->Open1Click();
        }
        main->ReleaseKeptWindows();
    } else if (AppState().StandaloneMode) {
        const QString base = StandaloneBase(exePath);
        const QString idx = FromStd(ResolveCase(ToStd(base + QStringLiteral(".IDX"))));
        const QString qvd = FromStd(ResolveCase(ToStd(base + QStringLiteral(".QVD"))));
        // The window stays open for work after the index dialog has opened its project.
        if (FileExistsUnquoted(ToStd(idx)))
            main->ShowIndexDlg(idx);
        else if (FileExistsUnquoted(ToStd(qvd)))
            main->ReadaFile(qvd);
        else
            main->Open1Click();
    }
    if (main->EndRequested())
        return nullptr;
    main->SetStarted();
    return main;
}

} // namespace bramoli

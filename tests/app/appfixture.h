// A program directory with a defaults file, the scripted platform, and document windows made for tests.
#pragma once

#include "dftfile.h"
#include "diagramform.h"
#include "documentwindow.h"
#include "editform.h"
#include "mervol.h"
#include "plotform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "shellglobals.h"
#include "tableform.h"
#include "viewform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace bramoli::test {

/// Writes a file of the test.
inline void WriteFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

/// The bytes of a file, or "<missing>".
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// The commands a test window received, in order.
struct CallLog {
    QStringList Calls;
};

/// A document window that records the commands the main window routes to it instead of acting on them.
/// What it declares it takes stays that of W.
template <class W> class Recording : public W, public CallLog {
public:
    template <class... A> explicit Recording(A&&... args) : W(std::forward<A>(args)...) {}
    void EditUndo() override { Calls << "undo"; }
    void EditCut() override { Calls << "cut"; }
    void EditCopy() override { Calls << "copy"; }
    void EditPaste() override { Calls << "paste"; }
    void ShowFind() override { Calls << "find"; }
    void ShowReplace() override { Calls << "replace"; }
    void RepeatFind() override { Calls << "findagain"; }
    void RepeatReplace() override { Calls << "replaceagain"; }
    bool Save() override {
        Calls << "save";
        return true;
    }
    bool SaveAs(const QString& name) override {
        Calls << "saveas " + name;
        this->SetFileName(name);
        return true;
    }
};

/// A recording window of the kind on the file: the program's own window class of the kind (text
/// editor, view, form window, plot, table, diagram), so what the menus enable is what that window
/// declares.
inline TDocumentWindow* MakeWindow(int kind, const QString& fileName) {
    TDocumentWindow* w = nullptr;
    switch (kind) {
    case kindDeckEditor:
    case kindTextEditor:
        w = new Recording<TEditForm>();
        break;
    case kindListingView:
    case kindLogView:
    case kindOutputView:
        w = new Recording<TViewForm>();
        break;
    case kindDiagram:
        w = new Recording<TDiagramForm>();
        break;
    case kindForm:
    case kindFormSource: {
        auto* form = new Recording<TQUIVARForm>();
        // The Source page is the one shown: activating the window keeps it of kind 2100.
        if (kind == kindFormSource)
            form->AddSourceTab();
        w = form;
        break;
    }
    case kindPlot:
        w = new Recording<TPlotForm>();
        break;
    case kindTable:
        w = new Recording<TTableForm>();
        break;
    default:
        ADD_FAILURE() << "no window class of kind " << kind;
        return nullptr;
    }
    w->SetKind(static_cast<WindowKind>(kind));
    w->SetFileName(fileName);
    w->setWindowTitle(fileName);
    return w;
}

/// The commands a window made by MakeWindow received.
inline QStringList& CallsOf(TDocumentWindow* w) {
    return dynamic_cast<CallLog&>(*w).Calls;
}

/// The texts of a menu's items, "-" for separators, with shortcuts after a tab.
inline QStringList MenuTexts(const QWidget* menuOrBar) {
    QStringList out;
    for (QAction* a : menuOrBar->actions()) {
        if (a->property("windowListEntry").toBool())
            continue;
        QString t = a->isSeparator() ? QStringLiteral("-") : a->text();
        if (!a->shortcut().isEmpty())
            t += QStringLiteral("\t") + a->shortcut().toString();
        out << t;
    }
    return out;
}

/// Closes the modal dialog that opens next (the about box of start-up).
inline void CloseNextModal() {
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AppState().Reset();
        AppState().ProgramDir = dir.path();
        WriteDefaults();
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(QDir::tempPath());
    }
    void WriteDefaults() {
        const auto status =
            WriteDftFile(ToStd(dir.filePath("BRAMOLI.DFT")), ShippedDefaults(ToStd(dir.path())));
        ASSERT_TRUE(status.Ok()) << status.Message;
    }
    TDORVANELFORM& Open() {
        window = std::make_unique<TDORVANELFORM>();
        return *window;
    }
    /// Adds a recording window (MakeWindow) and makes it the active one.
    TDocumentWindow* Add(int kind, const QString& fileName) {
        TDocumentWindow* w = MakeWindow(kind, fileName);
        window->AddDocumentWindow(w);
        return Activate(w);
    }
    /// Makes an open document window the active one.
    TDocumentWindow* Activate(TDocumentWindow* w) {
        window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        // Activation may be deferred on the offscreen platform; make it explicit.
        QApplication::processEvents();
        if (AppState().CurrentForm != w) {
            AppState().CurrentForm = w;
            window->UpdateMenu();
        }
        return w;
    }

    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
    std::unique_ptr<TDORVANELFORM> window;
};

} // namespace bramoli::test

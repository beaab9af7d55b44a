// A program directory with a defaults file, the scripted platform, and document windows made for tests.
#pragma once

#include "dftfile.h"
#include "documentwindow.h"
#include "mervol.h"
#include "qtconv.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "shellglobals.h"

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

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

/// A document window of a given kind that records the edit commands it receives.
class RecordingWindow : public TDocumentWindow {
public:
    RecordingWindow(int kind, const QString& fileName) : TDocumentWindow(kind) {
        SetFileName(fileName);
        setWindowTitle(fileName);
    }
    QStringList Calls;
    void EditUndo() override { Calls << "undo"; }
    void EditCut() override { Calls << "cut"; }
    void EditCopy() override { Calls << "copy"; }
    void EditPaste() override { Calls << "paste"; }
    void ShowFind() override { Calls << "find"; }
    void ShowReplace() override { Calls << "replace"; }
    void RepeatFind() override { Calls << "findagain"; }
    void RepeatReplace() override { Calls << "replaceagain"; }
};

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
        ProgramDir = dir.path();
        StandaloneMode = false;
        CurrentForm = nullptr;
        EditForm = nullptr;
        WriteDefaults();
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(QDir::tempPath());
    }
    void WriteDefaults() {
        const auto status = WriteDftFile(ToStd(dir.filePath("BRAMOLI.DFT")), ShippedDefaults(ToStd(dir.path())));
        ASSERT_TRUE(status.Ok()) << status.Message;
    }
    TDORVANELFORM& Open() {
        window = std::make_unique<TDORVANELFORM>();
        return *window;
    }
    RecordingWindow* Add(int kind, const QString& fileName) {
        auto* w = new RecordingWindow(kind, fileName);
        QMdiSubWindow* sub = window->AddDocumentWindow(w);
        window->MdiArea()->setActiveSubWindow(sub);
        // Activation may be deferred on the offscreen platform; make it explicit.
        QApplication::processEvents();
        if (CurrentForm != w) {
            CurrentForm = w;
            window->UpdateMenu();
        }
        return w;
    }

    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
    std::unique_ptr<TDORVANELFORM> window;
};

} // namespace bramoli::test

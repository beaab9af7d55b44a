// Opening files too large for their kind of window, and Save as that fails to write, in the main window
// with real document windows of each kind.
#include "appfixture.h"
#include "plotfile.h"
#include "plotform.h"
#include "quivarform.h"
#include "tablecells.h"
#include "tablefile.h"
#include "tableform.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

using namespace bramoli;
using namespace bramoli::test;

namespace {

const QByteArray PlantForm = "*QUIVAR\r\n"
                             "* test plant\r\n"
                             "CONSTANTS 1\r\n"
                             "AREA= 2.5000000000000E+00\r\n"
                             "*|Area|m^2|ft^2|0|10.764|0|100.0|1\r\n"
                             "END\r\n";

/// The bytes this process has read through read calls so far (rchar of /proc/self/io).
qint64 BytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

/// A sparse file of the size: nothing on disk, but reading it through takes long.
void MakeSparse(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

TPlotDocument SmallPlot() {
    TPlotDocument doc;
    doc.Caption = "Plot 1: RUN.PLT";
    TPlotLine line;
    line.X = {0, 1, 2};
    line.Y = {2, 1, 3};
    line.ToRow = 3;
    doc.Record.XMax = 2;
    doc.Record.YMax = 3;
    doc.Record.Lines.push_back(line);
    return doc;
}

} // namespace

class OpenAndSave : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        docDir = dir.filePath("docs");
        QDir().mkpath(docDir);
        deck = docDir + "/RUN.DCK";
        WriteFile(deck, "CONSTANTS 1\r\nA=1\r\nEND\r\n");
        qvd = docDir + "/PLANT.QVD";
        WriteFile(qvd, PlantForm);
        table = docDir + "/RUN.TBL";
        ASSERT_TRUE(WriteTableFile(ToStd(table), NewTable(ToStd(deck), {"A"}, 3)).Ok());
        plot = docDir + "/SAVED.DVP";
        ASSERT_TRUE(WritePlotFile(ToStd(plot), SmallPlot()).Ok());
        // A file that is not a directory, where Save as looks for one.
        blocker = docDir + "/notadir";
        WriteFile(blocker, "x");
        QDir::setCurrent(docDir);
    }

    /// The window of the kind, opened as the user opens it; changed when change is set.
    TDocumentWindow* OpenWindowOf(int kind, bool change) {
        TDORVANELFORM& w = *window;
        switch (kind) {
        case kindDeckEditor: {
            w.ReadaFile(deck);
            auto* editor = qobject_cast<TEditForm*>(AppState().CurrentForm.data());
            if (editor && change)
                editor->Editor->appendPlainText("* changed");
            return editor;
        }
        case kindFormSource: {
            w.EditQUIVAR(qvd, false);
            auto* form = qobject_cast<TQUIVARForm*>(AppState().QUIVARForm.data());
            if (form && change)
                form->Editor->document()->find("test plant").insertText("my plant");
            return form;
        }
        case kindTable: {
            w.ReadaFile(table);
            auto* form = qobject_cast<TTableForm*>(AppState().TableForm.data());
            if (form && change && !GridSetEditText(form->Table(), 1, 2, "7.25"))
                return nullptr;
            return form;
        }
        case kindPlot:
            return w.OpenPlot(plot);
        }
        return nullptr;
    }

    /// What the user sees of a window: caption, text or values, and whether it has unsaved changes.
    static QString Shown(TDocumentWindow* window) {
        QString shown = window->windowTitle() + " | " + window->FileName() + " | " +
                        (window->Modified() ? "changed" : "unchanged") + " | ";
        if (auto* editor = qobject_cast<TEditForm*>(window))
            return shown + editor->Editor->toPlainText();
        if (auto* form = qobject_cast<TQUIVARForm*>(window))
            return shown + form->Editor->toPlainText();
        if (auto* form = qobject_cast<TTableForm*>(window))
            return shown + form->Grid()->model()->index(2, 1).data().toString();
        if (auto* form = qobject_cast<TPlotForm*>(window))
            return shown + QString::number(form->Document().Record.Lines.size());
        return shown;
    }

    QString docDir, deck, qvd, table, plot, blocker;
};

// A file over the size its kind of window reads is refused from its size before any window of the
// family is asked or closed; nothing of it is read.
TEST_F(OpenAndSave, aFileTooLargeForItsKindIsRefusedAtOnceAndTheOpenWindowStays) {
    constexpr qint64 Size = qint64{2} << 30;
    const QString sizeText = QString::number(Size);
    const struct {
        const char* Name;
        int Family;
        QString Message; ///< %1: the file
    } cases[] = {
        {"BIG.DCK", kindDeckEditor, "%1 is too large (" + sizeText + " bytes; at most 67108864)"},
        {"BIG.QVD", kindFormSource, "%1 is too large (" + sizeText + " bytes; at most 268435456)"},
        {"BIG.QVX", kindFormSource, "%1 is too large (" + sizeText + " bytes; at most 268435456)"},
        {"BIG.TBL", kindTable, "%1 is too large (" + sizeText + " bytes; at most 268435456)"},
        // A plot file has no size limit of its own: its header, read alone, accounts for none of these
        // bytes.
        {"BIG.DVP", kindPlot,
         "The plot file %1 is damaged: it goes on for " + QString::number(Size - PlotFileHeaderSize) +
             " bytes after the values of its last line (the file was probably overwritten or is not a "
             "plot file)."},
    };
    for (const auto& c : cases) {
        const QString big = docDir + "/" + c.Name;
        MakeSparse(big, Size);
        // File > Open asks its question first: the windows are left unchanged, so nothing is asked.
        // A recent file is checked before anything is asked: a changed window stays changed.
        for (const bool recent : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (recent ? " from the recent-file list" : " by File > Open"));
            TDORVANELFORM& w = Open();
            QPointer<TDocumentWindow> open = OpenWindowOf(c.Family, recent);
            ASSERT_TRUE(open);
            ASSERT_EQ(open->Modified(), recent && c.Family != kindPlot);
            const QString before = Shown(open);
            const QString current = w.CurrentDeckName;
            const QString input = w.ActionNamed("Input1")->text();
            const int windows = w.DocumentWindows().size();
            platform.Log.clear();

            const qint64 readBefore = BytesReadSoFar();
            ASSERT_GE(readBefore, 0);
            if (recent) {
                w.RecentFiles = {big};
                w.FixFileNameList();
                QAction* entry = nullptr;
                for (QAction* a : w.MenuNamed("File1")->actions())
                    if (a->text() == "1. " + big)
                        entry = a;
                ASSERT_TRUE(entry);
                entry->trigger();
            } else {
                platform.AnswerFile("open", big, 9);
                w.ActionNamed("Open1")->trigger();
            }
            const qint64 read = BytesReadSoFar() - readBefore;

            const QStringList messages = platform.Messages();
            EXPECT_EQ(messages.size(), 1) << messages.join("; ").toStdString();
            EXPECT_EQ(messages.value(messages.size() - 1), c.Message.arg(big));
            EXPECT_LT(read, qint64{16} << 20) << "bytes read while refusing";
            if (open.isNull()) {
                ADD_FAILURE() << "the open window was closed";
                continue;
            }
            EXPECT_EQ(Shown(open), before);
            EXPECT_EQ(w.DocumentWindows().size(), windows);
            EXPECT_EQ(w.CurrentDeckName, current);
            EXPECT_EQ(w.ActionNamed("Input1")->text(), input);
        }
        QFile::remove(big);
    }
}

namespace {

/// The window entries of the Windows menu as it opens.
QStringList WindowsMenuEntries(TDORVANELFORM& w) {
    QMenu* menu = w.MenuNamed("Windows1");
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction* a : menu->actions())
        if (a->property("windowListEntry").toBool() && !a->isSeparator())
            entries << a->text();
    return entries;
}

} // namespace

// Save as under a name that cannot be written reports the failure, and the window goes on under its old
// name: caption, Windows menu, current deck, kind and unsaved changes as they were.
TEST_F(OpenAndSave, aFailedSaveAsKeepsTheOldName) {
    const QString notes = docDir + "/notes.txt";
    WriteFile(notes, "notes\r\n");
    const struct {
        const char* What;
        std::function<TDocumentWindow*()> OpenWindow;
        const char* Ext; ///< of the name chosen
    } cases[] = {
        {"deck editor", [&] { return OpenWindowOf(kindDeckEditor, true); }, ".DCK"},
        // Saved under a deck's name, a text editor would become a deck editor.
        {"text editor",
         [&]() -> TDocumentWindow* {
             window->ReadaFile(notes);
             auto* editor = qobject_cast<TEditForm*>(AppState().CurrentForm.data());
             if (editor)
                 editor->Editor->appendPlainText("more");
             return editor;
         },
         ".DCK"},
        {"Source page", [&] { return OpenWindowOf(kindFormSource, true); }, ".QVD"},
        {"form page",
         [&]() -> TDocumentWindow* {
             auto* form = qobject_cast<TQUIVARForm*>(OpenWindowOf(kindFormSource, false));
             return form && form->SelectTab(1) ? form : nullptr;
         },
         ".QVD"},
        {"table", [&] { return OpenWindowOf(kindTable, true); }, ".TBL"},
        {"plot", [&] { return OpenWindowOf(kindPlot, false); }, ".DVP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDORVANELFORM& w = Open();
        TDocumentWindow* doc = c.OpenWindow();
        ASSERT_TRUE(doc);
        Activate(doc);
        const QString before = Shown(doc);
        const int kind = doc->Kind();
        const QString current = w.CurrentDeckName;
        const QString input = w.ActionNamed("Input1")->text();
        const QStringList entries = WindowsMenuEntries(w);
        platform.Log.clear();

        const QString target = blocker + "/NEW" + c.Ext;
        platform.AnswerFile("save", target, SaveRowFor(ToStd(target)));
        w.ActionNamed("Saveas1")->trigger();

        ASSERT_EQ(platform.Messages().size(), 1) << platform.Messages().join("; ").toStdString();
        EXPECT_TRUE(platform.Messages()[0].contains(target)) << platform.Messages()[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(Shown(doc), before);
        EXPECT_EQ(doc->Kind(), kind);
        EXPECT_EQ(w.CurrentDeckName, current);
        EXPECT_EQ(w.ActionNamed("Input1")->text(), input);
        EXPECT_EQ(WindowsMenuEntries(w), entries);
    }
}

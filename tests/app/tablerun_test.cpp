// Table runs through the main window's Run Table with the test engine: the run decks and command lines
// in order, the save question of the deck's window, stopping, undefined values, the engine directory
// and failures, and the before and after commands of a form document.
#include "appfixture.h"
#include "editform.h"
#include "formcontrols.h"
#include "quivarform.h"
#include "runprogram.h"
#include "tablefile.h"
#include "tableform.h"
#include "testengine.h"
#include "tinyfs.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <map>

namespace bramoli::test {

namespace {

/// A deck with two constants A and B, an output file named after the deck and one named otherwise.
const QByteArray PlantDeck = "CONSTANTS 2\r\n"
                             "a = 1  * the area\r\n"
                             "B=2\r\n"
                             "assign plant.out 6\r\n"
                             "ASSIGN OTHER.OUT 7\r\n"
                             "END\r\n";

/// The run deck of run r of PlantDeck for A = a and B = b.
QByteArray PlantRunDeck(int r, const char* a, const char* b) {
    return QByteArray("CONSTANTS 2\r\nA=") + a + "\r\nB=" + b + "\r\nASSIGN PLANT" + QByteArray::number(r) +
           ".OUT 6\r\nASSIGN OTHER.OUT 7\r\nEND\r\n";
}

/// The test engine's record of one run on the run deck.
QStringList OneRun(const QString& runDeck, const QString& cwd) {
    return {"start", "arg " + runDeck, "arg /N", "cwd " + cwd, "end " + QFileInfo(runDeck).fileName()};
}

/// The names of the files in the directory that end with ".TMP".
QStringList RunDecksIn(const QString& dir) {
    return QDir(dir).entryList({"*.TMP"}, QDir::Files, QDir::Name);
}

} // namespace

/// A program folder with its defaults file, an engine folder and a deck folder whose names hold blanks,
/// and the working directory elsewhere.
class TableRun : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        MakeProgramDir(dir.filePath("BRAMOLI/EXE"));
        engineDir = dir.filePath("KALMOS engine");
        InstallEngine(engineDir);
        deckDir = dir.filePath("my runs");
        QDir().mkpath(deckDir);
        deck = deckDir + "/plant.dck";
        WriteFile(deck, PlantDeck);
        otherDir = dir.filePath("elsewhere");
        QDir().mkpath(otherDir);
        savedSettings = AppState().Settings;
        SetParallelRuns(1);
    }
    /// The run settings file the main window reads when it opens.
    void SetParallelRuns(int n) {
        WriteFile(AppState().ProgramDir + "/BRAMOLI.RUN", "ParallelRuns=" + QByteArray::number(n) + "\n");
    }
    void TearDown() override {
        AppFixture::TearDown();
        AppState().Settings = savedSettings;
    }

    /// The main window with the engine directory set and a table of the deck with the runs' values of A
    /// and B (fixed, 2 digits), working in otherDir.
    TDORVANELFORM& OpenWithTable(const std::vector<std::pair<long double, long double>>& runs) {
        TDORVANELFORM& w = Open();
        AppState().Settings.EngineDir = ToStd(engineDir);
        ShowTable(w, deck, runs);
        QDir::setCurrent(otherDir);
        return w;
    }
    void ShowTable(TDORVANELFORM& w, const QString& deckName,
                   const std::vector<std::pair<long double, long double>>& runs) {
        TTable t = NewTable(ToStd(deckName), {"A", "B"}, static_cast<int>(runs.size()));
        t.FileName = ToStd(deckDir + "/plant.TBL");
        for (std::size_t r = 0; r < runs.size(); ++r) {
            t.Variables[0].Values[r + 1] = runs[r].first;
            t.Variables[1].Values[r + 1] = runs[r].second;
        }
        for (TTableVariable& v : t.Variables) {
            v.FormatStyle = TableFormatFixed;
            v.Digits = 2;
        }
        w.ShowNewTable(std::move(t));
    }
    TTableForm* Table() const { return qobject_cast<TTableForm*>(AppState().TableForm.data()); }
    QString RunDeck(int r) const { return deckDir + "/PLANT" + QString::number(r) + ".TMP"; }
    QAction* Item(const char* name) const { return window->ActionNamed(QString::fromLatin1(name)); }
    /// The item's caption and both flags show no table run.
    void ExpectIdle() const {
        EXPECT_EQ(Item("RunTable1")->text(), "&Run Table");
        EXPECT_FALSE(AppState().TableRunning);
        EXPECT_FALSE(StopRequest());
        EXPECT_EQ(QDir::currentPath(), otherDir);
    }

    QString engineDir, deckDir, deck, otherDir;
    TSettingsRecord savedSettings;
};

TEST_F(TableRun, eachRunDeckRunsInTurnAndTheLastRunsFilesAreOffered) {
    TDORVANELFORM& w = OpenWithTable({{1.5L, 2}, {2.5L, -3}, {3.25L, 1e6L}});
    ASSERT_TRUE(Item("RunTable1")->isEnabled());
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();

    // One engine run a run, in order, on the run deck in quotes with " /N", in the working directory.
    QStringList expected;
    for (int r = 1; r <= 3; ++r)
        expected << OneRun(RunDeck(r), otherDir);
    EXPECT_EQ(EngineRuns(engineDir), expected);
    // Each run saw its own values and output file (the engine copies its deck into the listing).
    EXPECT_EQ(ReadFile(deckDir + "/PLANT1.LST"), PlantRunDeck(1, "1.50", "2.00"));
    EXPECT_EQ(ReadFile(deckDir + "/PLANT2.LST"), PlantRunDeck(2, "2.50", "-3.00"));
    EXPECT_EQ(ReadFile(deckDir + "/PLANT3.LST"), PlantRunDeck(3, "3.25", "1000000.00"));
    // The run decks are gone; the deck is as it was.
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    EXPECT_EQ(ReadFile(deck), PlantDeck);
    ExpectIdle();

    // The Windows menu offers the last run's listing, log and output files.
    EXPECT_EQ(Item("Listing1")->text(), "Listing " + deckDir + "/PLANT3.LST");
    EXPECT_EQ(Item("Log1")->text(), "Log " + deckDir + "/PLANT3.log");
    QStringList outputs;
    for (QAction* a : w.MenuNamed("Output1")->actions())
        outputs << a->text();
    EXPECT_EQ(outputs, (QStringList{"PLANT3.OUT", "OTHER.OUT"}));
    // The table keeps its run decks' names and is not changed by running it.
    ASSERT_TRUE(Table());
    EXPECT_EQ(Table()->Table().RunDeckNames[1].Text, ToStd(RunDeck(2)));
    EXPECT_FALSE(Table()->Modified());
}

TEST_F(TableRun, theDecksEditorAsksToSaveItsChangesFirst) {
    struct Case {
        int answer;
        bool ran;
        bool saved;
    };
    for (const Case c : {Case{mrCancel, false, false}, Case{mrNo, true, false}, Case{mrYes, true, true}}) {
        SCOPED_TRACE(c.answer);
        WriteFile(deck, PlantDeck);
        QFile::remove(engineDir + "/runs.txt");
        QFile::remove(deckDir + "/PLANT1.LST");
        TDORVANELFORM& w = Open();
        AppState().Settings.EngineDir = ToStd(engineDir);
        w.ReadaFile(deck);
        auto* editor = qobject_cast<TEditForm*>(AppState().CurrentForm.data());
        ASSERT_TRUE(editor);
        editor->Editor->moveCursor(QTextCursor::End);
        editor->Editor->insertPlainText("* edited\r\n");
        ASSERT_TRUE(editor->Modified());
        ShowTable(w, deck, {{1, 2}});
        QDir::setCurrent(otherDir);
        platform.Answer("message", c.answer);
        Item("RunTable1")->trigger();
        EXPECT_EQ(platform.Messages(),
                  QStringList{"Do you wish to save file " + deck + " before running the table?"});
        EXPECT_EQ(EngineRuns(engineDir).size(), c.ran ? 5 : 0);
        EXPECT_EQ(ReadFile(deck).contains("* edited"), c.saved);
        EXPECT_EQ(ReadFile(deckDir + "/PLANT1.LST").contains("* EDITED"), c.ran && c.saved);
        EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
        ExpectIdle();
        editor->SetModified(false);
        platform.Log.clear();
        window.reset();
    }
}

// A stop during run 4 of 10 ends run 4's engine (it never writes its end mark, even after its own
// time), starts no further run and removes every run deck.
TEST_F(TableRun, stopTableDuringRun4Of10EndsItsEngineAndStartsNoMore) {
    WriteFile(deck, QByteArray(PlantDeck).replace("END", "SLEEP 400\r\nEND"));
    std::vector<std::pair<long double, long double>> runs;
    for (int r = 1; r <= 10; ++r)
        runs.emplace_back(r, r);
    TDORVANELFORM& w = OpenWithTable(runs);
    // Another window is active meanwhile: the item stays within reach.
    auto* other = new TEditForm;
    QString captionWhileRunning;
    bool enabledWhileRunning = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (EngineRuns(engineDir).count("start") < 4)
            return;
        poll.stop();
        w.AddDocumentWindow(other);
        AppState().CurrentForm = other;
        w.UpdateMenu();
        captionWhileRunning = Item("RunTable1")->text();
        enabledWhileRunning = Item("RunTable1")->isEnabled();
        Item("RunTable1")->trigger();
    });
    poll.start();
    Item("RunTable1")->trigger();
    EXPECT_EQ(captionWhileRunning, "Stop table");
    EXPECT_TRUE(enabledWhileRunning);
    // Run 4's engine has ended when the command returns: it writes nothing more.
    EXPECT_EQ(EnginePids(engineDir).size(), 4);
    EXPECT_EQ(RunningEngines(engineDir), QList<qint64>{});
    const QStringList records = EngineRuns(engineDir);
    EXPECT_EQ(records.count("start"), 4);
    EXPECT_EQ(records.filter("end ").size(), 3) << records.join("|").toStdString();
    EXPECT_TRUE(records.contains("arg " + RunDeck(4)));
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    EXPECT_EQ(Item("Listing1")->text(), "Listing " + deckDir + "/PLANT3.LST");
    ExpectIdle();
}

TEST_F(TableRun, anUndefinedValueInRun2StopsAfterWritingRun1) {
    TDORVANELFORM& w = OpenWithTable({{1, 2}, {3, TableEnterValue}, {5, 6}});
    Item("RunTable1")->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{"Parameter in the col #2, run #2 isn't defined"});
    EXPECT_TRUE(EngineRuns(engineDir).isEmpty());
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{"PLANT1.TMP"});
    EXPECT_FALSE(Item("Listing1")->isEnabled());
    ExpectIdle();
    (void)w;
}

// A run deck that cannot be written (a full disk) stops the table run before any engine starts, says
// why, and leaves none of the run decks written before it behind.
TEST_F(TableRun, aFullDiskWhileWritingTheRunDecksLeavesNoneOfThem) {
    testsupport::TinyFs fs(16);
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why();
    deckDir = QString::fromStdString(fs.Dir());
    deck = deckDir + "/plant.dck";
    // Each run deck takes a page of its own: the fourth of six cannot be written.
    WriteFile(deck, "* " + QByteArray(3000, 'x') + "\r\n" + PlantDeck);
    OpenWithTable({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}});
    Item("RunTable1")->trigger();
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages().front().contains("No space left on device"))
        << platform.Messages().front().toStdString();
    EXPECT_TRUE(EngineRuns(engineDir).isEmpty());
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    EXPECT_EQ(QDir(deckDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"plant.dck"});
    ExpectIdle();
}

TEST_F(TableRun, aMissingEngineLetsTheUserChooseItsDirectory) {
    const QString chosen = dir.filePath("other engine");
    InstallEngine(chosen);
    QFile::remove(engineDir + "/ZEPHOR.exe");
    TDORVANELFORM& w = OpenWithTable({{1, 2}, {3, 4}});

    // Cancelled: nothing runs and the run decks go.
    platform.Cancel("directory");
    Item("RunTable1")->trigger();
    ASSERT_EQ(platform.Of("directory").size(), 1);
    EXPECT_EQ(platform.Of("directory").first().Details, QStringList{otherDir});
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    ExpectIdle();

    platform.Answer("directory", chosen);
    Item("RunTable1")->trigger();
    EXPECT_EQ(EngineRuns(chosen), OneRun(RunDeck(1), otherDir) + OneRun(RunDeck(2), otherDir));
    EXPECT_EQ(AppState().Settings.EngineDir, ToStd(chosen));
    ExpectIdle();

    // A missing engine directory is the program directory, without a question.
    InstallEngine(AppState().ProgramDir);
    AppState().Settings.EngineDir = ToStd(dir.filePath("no such dir"));
    Item("RunTable1")->trigger();
    EXPECT_EQ(EngineRuns(AppState().ProgramDir).count("start"), 2);
    EXPECT_EQ(platform.Of("directory").size(), 2);
    (void)w;
}

TEST_F(TableRun, anEngineThatCannotStartEndsTheRunAndKeepsTheRunDecks) {
    QFile::setPermissions(engineDir + "/ZEPHOR.exe", QFile::ReadOwner | QFile::WriteOwner);
    TDORVANELFORM& w = OpenWithTable({{1, 2}, {3, 4}});
    Item("RunTable1")->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{"Error 13 encountered while trying to call \"" + engineDir +
                                               "/ZEPHOR.exe\" \"" + RunDeck(1) + "\"  /N"});
    EXPECT_EQ(RunDecksIn(deckDir), (QStringList{"PLANT1.TMP", "PLANT2.TMP"}));
    EXPECT_FALSE(Item("Listing1")->isEnabled());
    ExpectIdle();
    (void)w;
}

// A form document's before and after commands run around each run (the engine and the commands record
// into one file here); a value changed on the form is written to the document first when the user says
// Yes.
TEST_F(TableRun, aFormDocumentsCommandsRunAroundEachRun) {
    const QString doc = deckDir + "/PLANT.QVD";
    WriteFile(doc, "*QUIVAR\r\n"
                   "*|<BEFORE> ./testcmd before\r\n"
                   "*|<AFTER> ./testcmd after\r\n"
                   "CONSTANTS 2\r\n"
                   "A= 2.5000000000000E+00\r\n"
                   "*|Area|m^2|ft^2|0|10.764|0|100.0|1\r\n"
                   "B= 2.0000000000000E+01\r\n"
                   "*|Temperature|C|F|17.7778|1.8|-10|90.0|2\r\n"
                   "END\r\n");
    InstallEngine(deckDir, "testcmd");
    InstallEngine(deckDir);
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = ToStd(deckDir);
    platform.AnswerFile("open", doc, 2);
    w.Open1Click();
    auto* form = qobject_cast<TQUIVARForm*>(AppState().QUIVARForm.data());
    ASSERT_TRUE(form);
    ASSERT_EQ(QDir::currentPath(), deckDir); // a document opened for editing works in its folder
    ASSERT_TRUE(form->SelectTab(1));
    TInput* b = nullptr;
    for (TInput* in : form->findChildren<TInput*>())
        if (form->Document().Elements[static_cast<std::size_t>(in->Element)].Name == "B")
            b = in;
    ASSERT_TRUE(b);
    b->selectAll();
    QTest::keyClicks(b, "7.5");
    TTable t = NewTable(ToStd(doc), {"A"}, 2);
    t.Variables[0].Values[1] = 1;
    t.Variables[0].Values[2] = 3;
    w.ShowNewTable(std::move(t));
    platform.Answer("message", mrYes);
    Item("RunTable1")->trigger();
    EXPECT_EQ(platform.Messages(),
              QStringList{"Do you wish to save file " + doc + " before running the table?"});
    EXPECT_TRUE(ReadFile(doc).contains("B= 7.5000000000000E+00"));
    EXPECT_TRUE(ReadFile(deckDir + "/PLANT2.LST").contains("B= 7.5000000000000E+00"));
    EXPECT_TRUE(ReadFile(deckDir + "/PLANT2.LST").contains("A=3.0000E+00"));
    const QStringList expected{"arg before",        "end before",     "arg " + RunDeck(1), "end PLANT1.TMP",
                               "arg after",         "end after",      "arg before",        "end before",
                               "arg " + RunDeck(2), "end PLANT2.TMP", "arg after",         "end after"};
    EXPECT_EQ(EngineRuns(deckDir)
                  .filter(QRegularExpression("^(arg|end) "))
                  .filter(QRegularExpression("^(?!arg /N)")),
              expected);
    EXPECT_EQ(EngineRuns(deckDir).filter("arg /N").size(), 2);
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    EXPECT_EQ(QDir::currentPath(), deckDir);

    // Two at a time, each run has its commands around it.
    QFile::remove(deckDir + "/runs.txt");
    AppState().RunSettings.ParallelRuns = 2;
    Item("RunTable1")->trigger();
    const QStringList ends = EngineRuns(deckDir).filter(QRegularExpression("^end "));
    EXPECT_EQ(ends.count("end before"), 2);
    EXPECT_EQ(ends.count("end PLANT1.TMP"), 1);
    EXPECT_EQ(ends.count("end PLANT2.TMP"), 1);
    EXPECT_EQ(ends.count("end after"), 2);
    EXPECT_EQ(ends.first(), "end before");
    EXPECT_EQ(ends.last(), "end after");
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
}

// Several runs at a time: at most the chosen number of engines at once, and they do overlap; each run
// writes its own files and the table shows no failure.
TEST_F(TableRun, severalRunsAtATimeOverlapUpToTheChosenNumber) {
    SetParallelRuns(2);
    WriteFile(deck, QByteArray(PlantDeck).replace("END", "SLEEP=300\r\nTIMES\r\nEND"));
    TDORVANELFORM& w = OpenWithTable({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}});
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    // Start and end of every run: never more than two at once, and some at the same time.
    std::vector<std::pair<long long, int>> events;
    for (const QString& line : EngineRuns(engineDir).filter(QRegularExpression("^times "))) {
        const QStringList parts = line.split(' ');
        ASSERT_EQ(parts.size(), 4);
        events.emplace_back(parts[2].toLongLong(), 1);
        events.emplace_back(parts[3].toLongLong(), -1);
    }
    ASSERT_EQ(events.size(), 10u);
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second; // an end before a start
    });
    int running = 0, most = 0;
    for (const auto& e : events)
        most = std::max(most, running += e.second);
    EXPECT_EQ(most, 2);
    for (int r = 1; r <= 5; ++r)
        EXPECT_TRUE(ReadFile(deckDir + "/PLANT" + QByteArray::number(r) + ".LST")
                        .contains("A=" + QByteArray::number(2 * r - 1) + ".00\r\n"))
            << r;
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    ASSERT_TRUE(Table());
    EXPECT_TRUE(Table()->FailedRuns().empty());
    EXPECT_TRUE(Item("Listing1")->text().startsWith("Listing " + deckDir + "/PLANT"));
    EXPECT_FALSE(Item("RunFailedRows1")->isEnabled());
    ExpectIdle();
    (void)w;
}

// Runs at the same time must not write the same file: a PRINT file that is not named after the deck
// would be written by every run. The user runs the table one run at a time, or not at all.
TEST_F(TableRun, aPrintFileSharedByAllRunsRunsThemOneAtATimeOrNotAtAll) {
    SetParallelRuns(2);
    WriteFile(deck, QByteArray(PlantDeck).replace("END", "PRINT 7 A\r\nSLEEP=100\r\nTIMES\r\nEND"));
    struct Case {
        int answer;
        int runs;
    };
    TDORVANELFORM& w = OpenWithTable({{1, 2}, {3, 4}, {5, 6}});
    for (const Case c : {Case{mrCancel, 0}, Case{mrOK, 3}}) {
        SCOPED_TRACE(c.answer);
        QFile::remove(engineDir + "/runs.txt");
        platform.Log.clear();
        platform.Answer("message", c.answer);
        Item("RunTable1")->trigger();
        ASSERT_EQ(platform.Messages().size(), 1);
        EXPECT_TRUE(platform.Messages().front().contains("Every run of this table writes OTHER.OUT"));
        EXPECT_TRUE(platform.Messages().front().contains("(***.OUT)"));
        std::vector<std::pair<long long, long long>> spans;
        for (const QString& line : EngineRuns(engineDir).filter(QRegularExpression("^times "))) {
            const QStringList parts = line.split(' ');
            spans.emplace_back(parts[2].toLongLong(), parts[3].toLongLong());
        }
        ASSERT_EQ(static_cast<int>(spans.size()), c.runs);
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first) << "runs " << i << " and " << i + 1 << " overlap";
        EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
        ExpectIdle();
    }
    (void)w;
}

// A run whose engine exits with another code than 0 is marked failed while the others go on; the run
// decks stay. Run Failed Rows runs that one only, and its mark goes when it succeeds.
TEST_F(TableRun, aFailedRunIsMarkedAndRunFailedRowsRunsItAgain) {
    SetParallelRuns(2);
    WriteFile(deck, "CONSTANTS 2\r\nA=1\r\nFAIL=0\r\nEND\r\n");
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = ToStd(engineDir);
    TTable t = NewTable(ToStd(deck), {"A", "FAIL"}, 4);
    for (int r = 1; r <= 4; ++r) {
        t.Variables[0].Values[static_cast<std::size_t>(r)] = r;
        t.Variables[1].Values[static_cast<std::size_t>(r)] = r == 3 ? 7 : 0;
        t.Variables[1].FormatStyle = TableFormatFixed;
        t.Variables[1].Digits = 0;
    }
    w.ShowNewTable(std::move(t));
    QDir::setCurrent(otherDir);
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    EXPECT_EQ(EngineRuns(engineDir).filter(QRegularExpression("^end ")).size(), 4);
    ASSERT_TRUE(Table());
    EXPECT_EQ(Table()->FailedRuns(), (std::map<int, int>{{3, 7}}));
    const QAbstractItemModel* model = Table()->Grid()->model();
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), "3 !");
    EXPECT_EQ(model->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(),
              "Run 3 failed: the engine ended with code 7");
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "2");
    EXPECT_EQ(RunDecksIn(deckDir), (QStringList{"PLANT1.TMP", "PLANT2.TMP", "PLANT3.TMP", "PLANT4.TMP"}));
    AppState().CurrentForm = Table();
    w.UpdateMenu();
    ASSERT_TRUE(Item("RunFailedRows1")->isEnabled());

    // Mended in the table, run 3 runs again, alone.
    QFile::remove(engineDir + "/runs.txt");
    Table()->Table().Variables[1].Values[3] = 0;
    Item("RunFailedRows1")->trigger();
    EXPECT_EQ(EngineRuns(engineDir).filter(QRegularExpression("^end ")), QStringList{"end PLANT3.TMP"});
    EXPECT_TRUE(Table()->FailedRuns().empty());
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    EXPECT_EQ(Item("Listing1")->text(), "Listing " + deckDir + "/PLANT3.LST");
    EXPECT_FALSE(Item("RunFailedRows1")->isEnabled());
    ExpectIdle();
}

// Stop table ends every running engine at once (none writes its end mark), starts no more runs and
// removes the run decks.
TEST_F(TableRun, stopTableEndsEveryRunningEngine) {
    SetParallelRuns(3);
    // Engines that would run far longer than the test: only the stop ends them.
    WriteFile(deck, QByteArray(PlantDeck).replace("END", "SLEEP=60000\r\nEND"));
    TDORVANELFORM& w = OpenWithTable({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (EngineRuns(engineDir).count("start") < 3)
            return;
        poll.stop();
        ASSERT_EQ(Item("RunTable1")->text(), "Stop table");
        Item("RunTable1")->trigger();
    });
    poll.start();
    Item("RunTable1")->trigger();
    // Every engine has ended when the command returns.
    EXPECT_EQ(EnginePids(engineDir).size(), 3);
    EXPECT_EQ(RunningEngines(engineDir), QList<qint64>{});
    const QStringList records = EngineRuns(engineDir);
    EXPECT_EQ(records.count("start"), 3);
    EXPECT_TRUE(records.filter(QRegularExpression("^end ")).isEmpty()) << records.join("|").toStdString();
    EXPECT_EQ(RunDecksIn(deckDir), QStringList{});
    ASSERT_TRUE(Table());
    EXPECT_TRUE(Table()->FailedRuns().empty());
    EXPECT_TRUE(platform.Messages().isEmpty());
    ExpectIdle();
    (void)w;
}

// While a table runs, nothing changes its values or shape: the cells take no typing, the commands that
// reshape or fill the table are disabled, and Paste does nothing; afterwards all is back.
TEST_F(TableRun, theTableStaysAsItIsWhileItRuns) {
    WriteFile(deck, QByteArray(PlantDeck).replace("END", "SLEEP 300\r\nEND"));
    TDORVANELFORM& w = OpenWithTable({{1, 1}, {2, 2}, {3, 3}});
    const std::vector<const char*> changers = {"InsertDeleteRuns1", "InsertDeleteVars1", "AlterTable1",
                                               "Paste1", "Cut1"};
    AppState().CurrentForm = Table();
    w.UpdateMenu();
    for (const char* name : changers)
        ASSERT_TRUE(Item(name)->isEnabled()) << name;
    std::vector<std::string> enabledWhileRunning;
    bool editable = true;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (EngineRuns(engineDir).count("start") < 2)
            return;
        poll.stop();
        AppState().CurrentForm = Table();
        w.UpdateMenu();
        for (const char* name : changers)
            if (Item(name)->isEnabled())
                enabledWhileRunning.push_back(name);
        const QAbstractItemModel* m = Table()->Grid()->model();
        editable = m->flags(m->index(2, 0)) & Qt::ItemIsEditable;
        QApplication::clipboard()->setText("9\t9");
        Table()->Grid()->SetCurrentCell(1, 3);
        Table()->Paste();
    });
    poll.start();
    Item("RunTable1")->trigger();
    EXPECT_EQ(enabledWhileRunning, std::vector<std::string>{});
    EXPECT_FALSE(editable);
    EXPECT_EQ(Table()->Table().RunCount, 3);
    EXPECT_EQ(Table()->Table().Variables[0].Values[3], 3);
    EXPECT_EQ(ReadFile(deckDir + "/PLANT3.LST"),
              QByteArray(PlantRunDeck(3, "3.00", "3.00")).replace("END", "SLEEP 300\r\nEND"));
    AppState().CurrentForm = Table();
    w.UpdateMenu();
    for (const char* name : changers)
        EXPECT_TRUE(Item(name)->isEnabled()) << name;
    const QAbstractItemModel* m = Table()->Grid()->model();
    EXPECT_TRUE(m->flags(m->index(2, 0)) & Qt::ItemIsEditable);
}

// An engine that cannot be started is reported once, before any run; the run decks stay.
TEST_F(TableRun, anEngineThatCannotStartIsReportedOnceWhenSeveralRunAtATime) {
    SetParallelRuns(2);
    QFile::setPermissions(engineDir + "/ZEPHOR.exe", QFile::ReadOwner | QFile::WriteOwner);
    TDORVANELFORM& w = OpenWithTable({{1, 2}, {3, 4}, {5, 6}});
    Item("RunTable1")->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{"Error 13 encountered while trying to call \"" + engineDir +
                                               "/ZEPHOR.exe\" \"" + RunDeck(1) + "\"  /N"});
    EXPECT_EQ(RunDecksIn(deckDir), (QStringList{"PLANT1.TMP", "PLANT2.TMP", "PLANT3.TMP"}));
    EXPECT_TRUE(EngineRuns(engineDir).isEmpty());
    ExpectIdle();
    (void)w;
}

#if defined(BRAMOLI_EXAMPLES) && defined(BRAMOLI_DEMO_ENGINE_DIR)
// The demo deck run as a table of two collector areas by the demo engine: each run writes its own plot
// and output files, and a larger collector gives other results.
TEST_F(TableRun, theDemoEngineRunsADemoTable) {
    const QString demoDir = dir.filePath("demo");
    QDir().mkpath(demoDir);
    const QDir examples(QStringLiteral(BRAMOLI_EXAMPLES));
    for (const QString& name : examples.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(examples.filePath(name), demoDir + "/" + name)) << name.toStdString();
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = BRAMOLI_DEMO_ENGINE_DIR;
    TTable t = NewTable(ToStd(demoDir + "/SOLAR.DCK"), {"ACOLL"}, 2);
    t.Variables[0].Values[1] = 2;
    t.Variables[0].Values[2] = 8;
    w.ShowNewTable(std::move(t));
    QDir::setCurrent(otherDir);
    Item("RunTable1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
    for (const char* file :
         {"SOLAR1.PLT", "SOLAR2.PLT", "SOLAR1.OUT", "SOLAR2.OUT", "SOLAR1.LST", "SOLAR2.LST"})
        EXPECT_TRUE(QFileInfo(demoDir + "/" + file).size() > 0) << file;
    EXPECT_NE(ReadFile(demoDir + "/SOLAR1.PLT"), ReadFile(demoDir + "/SOLAR2.PLT"));
    EXPECT_TRUE(ReadFile(demoDir + "/SOLAR2.LST").contains("ACOLL=8.0000E+00"));
    EXPECT_EQ(RunDecksIn(demoDir), QStringList{});
    EXPECT_EQ(Item("Listing1")->text(), "Listing " + demoDir + "/SOLAR2.LST");
    ExpectIdle();
}
#endif

} // namespace bramoli::test

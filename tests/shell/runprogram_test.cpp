// RunProgramOK against small programs: waiting with the event loop running, the stop request, start
// failures with their messages, documents opened through the desktop, and nested waits.
#include "qtplatform.h"
#include "runprogram.h"
#include "scriptedplatform.h"
#include "shellglobals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

const QString TestProg = QStringLiteral(BRAMOLI_TESTPROG);

QStringList ReadLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class RunProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AppState().StopRequested = false;
    }
    void TearDown() override { AppState().StopRequested = false; }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
};

} // namespace

TEST_F(RunProgram, programThatExitsAtOnce) {
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(RunProgramOK(TestProg));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(platform.Log.isEmpty());
}

TEST_F(RunProgram, argumentsSplitAndPassedWithoutShell) {
    const QString out = Path(QStringLiteral("my out.txt"));
    const QString command = TestProg + QStringLiteral(" record \"") + out +
                            QStringLiteral("\" plain \"two words\" \"\" $HOME;echo *|x");
    EXPECT_TRUE(RunProgramOK(command));
    EXPECT_EQ(ReadLines(out), (QStringList{"plain", "two words", "", "$HOME;echo", "*|x"}));
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(RunProgram, waitsWhileTheEventLoopRuns) {
    const QString marker = Path(QStringLiteral("marker"));
    bool timerRan = false;
    bool markerWhenTimerRan = true;
    QTimer::singleShot(50, [&] {
        timerRan = true;
        markerWhenTimerRan = QFileInfo::exists(marker);
    });
    EXPECT_TRUE(RunProgramOK(TestProg + QStringLiteral(" sleep 400 ") + marker));
    EXPECT_TRUE(QFileInfo::exists(marker)); // the program had ended
    EXPECT_TRUE(timerRan);                  // events were handled meanwhile
    EXPECT_FALSE(markerWhenTimerRan);
}

TEST_F(RunProgram, stopRequestEndsTheWaitAndLeavesTheProgramRunning) {
    const QString marker = Path(QStringLiteral("marker"));
    QTimer::singleShot(100, [] { AppState().StopRequested = true; });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(RunProgramOK(TestProg + QStringLiteral(" sleep 1500 ") + marker));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(QFileInfo::exists(marker));
    // The program goes on to its end.
    AppState().StopRequested = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 5000));
}

// With EndProgram a stop ends the program before the call returns: at once for a program that honours
// SIGTERM, after the grace time by SIGKILL for one that ignores it.
TEST_F(RunProgram, stopRequestEndsTheProgramWhenAskedTo) {
    const QString marker = Path(QStringLiteral("marker"));
    QTimer::singleShot(100, [] { AppState().StopRequested = true; });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(RunProgramOK(TestProg + QStringLiteral(" sleep 1500 ") + marker, TOnStop::EndProgram));
    EXPECT_LT(t.elapsed(), 1000);
    AppState().StopRequested = false;
    QTest::qWait(1700);
    EXPECT_FALSE(QFileInfo::exists(marker));

    const QString pidFile = Path(QStringLiteral("pid"));
    QTimer::singleShot(300, [] { AppState().StopRequested = true; });
    t.start();
    EXPECT_TRUE(RunProgramOK(QStringLiteral("/bin/sh -c \"echo $$ > '") + pidFile +
                                 QStringLiteral("'; trap '' TERM; while :; do sleep 0.05; done\""),
                             TOnStop::EndProgram));
    EXPECT_GE(t.elapsed(), EndProgramGraceMs);
    const QStringList pid = ReadLines(pidFile);
    ASSERT_EQ(pid.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + pid.first())); // killed and reaped
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(RunProgram, startFailuresReportedWithTheirCodes) {
    QFile plain(Path(QStringLiteral("notexec")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("x");
    plain.close();
    struct Case {
        QString command;
        QString message;
    };
    const QString missing = Path(QStringLiteral("missing-prog")) + QStringLiteral(" \"a b\"");
    const QString noDir = Path(QStringLiteral("no-dir/prog"));
    const QString notExec = Path(QStringLiteral("notexec")) + QStringLiteral(" arg");
    const QString dirAsProgram = dir.path() + QStringLiteral(" arg");
    const Case cases[] = {
        {missing, QStringLiteral("File ") + missing + QStringLiteral(" was not found.")},
        {QStringLiteral("no-such-program-on-the-path x"),
         QStringLiteral("File no-such-program-on-the-path x was not found.")},
        {QString(), QStringLiteral("File  was not found.")},
        {noDir, QStringLiteral("Error 3 encountered while trying to call ") + noDir},
        {notExec, QStringLiteral("Error 13 encountered while trying to call ") + notExec},
        {dirAsProgram, QStringLiteral("Error 13 encountered while trying to call ") + dirAsProgram},
    };
    for (const Case& c : cases) {
        platform.Log.clear();
        EXPECT_FALSE(RunProgramOK(c.command)) << c.command.toStdString();
        ASSERT_EQ(platform.Messages(), QStringList{c.message});
        EXPECT_EQ(platform.Of("message").first().Details, QStringList{"0"});
        EXPECT_EQ(platform.Of("beep").size(), 1);
    }
}

TEST_F(RunProgram, detachedStartsGiveTheCodesOfRunProgramOK) {
    // The tools start without waiting through the platform; a failure must show the same code as a
    // waited-for run of the same program.
    QFile plain(Path(QStringLiteral("notexec")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::pair<QString, int> cases[] = {
        {Path(QStringLiteral("missing-prog")), 2},
        {QStringLiteral("no-such-program-on-the-path"), 2},
        {Path(QStringLiteral("no-dir/prog")), 3},
        {Path(QStringLiteral("notexec")), 13},
        {dir.path(), 13},
    };
    QtPlatform real;
    for (const auto& [program, code] : cases) {
        SCOPED_TRACE(program.toStdString());
        platform.Log.clear();
        // With an argument, so that a file that is not executable is not taken for a document.
        EXPECT_FALSE(RunProgramOK(program + QStringLiteral(" x")));
        ASSERT_EQ(platform.Messages().size(), 1);
        EXPECT_EQ(platform.Messages()[0].startsWith(QStringLiteral("Error %1 ").arg(code)), code != 2);
        int detached = 0;
        EXPECT_FALSE(real.StartDetached(program, {QStringLiteral("x")}, QString(), detached));
        EXPECT_EQ(detached, code);
    }
    int detached = 0;
    EXPECT_FALSE(real.StartDetached(TestProg, {}, Path(QStringLiteral("no-dir")), detached));
    EXPECT_EQ(detached, 3);
    EXPECT_TRUE(real.StartDetached(TestProg, {}, dir.path(), detached));
    EXPECT_EQ(detached, 0);
}

TEST_F(RunProgram, documentOpensThroughTheDesktop) {
    const QString pdf = Path(QStringLiteral("my manual.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    for (const QString& command : {pdf, QStringLiteral("\"") + pdf + QStringLiteral("\"")}) {
        platform.Log.clear();
        EXPECT_TRUE(RunProgramOK(command));
        ASSERT_EQ(platform.Of("url").size(), 1);
        EXPECT_EQ(platform.Of("url").first().Text, QUrl::fromLocalFile(pdf).toString());
        EXPECT_TRUE(platform.Messages().isEmpty());
    }
    // A document the desktop cannot open is not run as a program, and is not reported missing either.
    platform.Log.clear();
    platform.Answer("url", false);
    EXPECT_FALSE(RunProgramOK(pdf));
    EXPECT_EQ(platform.Messages(), QStringList{QStringLiteral("No program is set up to open the file ") +
                                               pdf + QStringLiteral(".")});
    // A program is never handed to the desktop.
    platform.Log.clear();
    EXPECT_TRUE(RunProgramOK(TestProg));
    EXPECT_TRUE(platform.Of("url").isEmpty());
}

TEST_F(RunProgram, secondRunInsideTheFirstWait) {
    const QString first = Path(QStringLiteral("first"));
    const QString second = Path(QStringLiteral("second"));
    QStringList order;
    QTimer::singleShot(50, [&] {
        EXPECT_TRUE(RunProgramOK(TestProg + QStringLiteral(" sleep 50 ") + second));
        order << (QFileInfo::exists(first) ? "second after first" : "second before first");
    });
    EXPECT_TRUE(RunProgramOK(TestProg + QStringLiteral(" sleep 500 ") + first));
    order << "first returned";
    EXPECT_EQ(order, (QStringList{"second before first", "first returned"}));
    EXPECT_TRUE(QFileInfo::exists(second));
}

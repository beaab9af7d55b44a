// RunProgramOK against small programs: waiting with the event loop running, the stop request, start
// failures with their messages, documents opened through the desktop, and nested waits.
#include "processes.h"
#include "qtplatform.h"
#include "runprogram.h"
#include "scriptedplatform.h"
#include "shellglobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bramoli;
using bramoli::test::ProcessRunning;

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
        StopRequest() = false;
    }
    void TearDown() override { StopRequest() = false; }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Touch(const QString& name) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    /// testprog in its waiting mode, on this test's directory.
    QString WaitingProgram() const {
        return TestProg + QStringLiteral(" wait \"") + dir.path() + QLatin1Char('"');
    }
    /// Asks for a stop as soon as the waiting program has started.
    void StopWhenStarted() {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (QFileInfo::exists(Path(QStringLiteral("started")))) {
                poll.stop();
                StopRequest() = true;
            }
        });
        poll.start(10);
    }
    /// The process id the waiting program wrote.
    qint64 StartedPid() const { return ReadLines(Path(QStringLiteral("started"))).value(0).toLongLong(); }

    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
    QTimer poll;
};

} // namespace

TEST_F(RunProgram, programThatExitsAtOnce) {
    EXPECT_TRUE(RunProgramOK(TestProg));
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

// The program of "testprog wait" ends only when an event handled during the wait lets it.
TEST_F(RunProgram, waitsWhileTheEventLoopRuns) {
    bool doneWhenTimerRan = true;
    QTimer::singleShot(0, [&] {
        doneWhenTimerRan = QFileInfo::exists(Path(QStringLiteral("done")));
        Touch(QStringLiteral("go"));
    });
    EXPECT_TRUE(RunProgramOK(WaitingProgram()));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("done")))); // the program had ended
    EXPECT_FALSE(doneWhenTimerRan);                               // events were handled meanwhile
}

TEST_F(RunProgram, stopRequestEndsTheWaitAndLeavesTheProgramRunning) {
    StopWhenStarted();
    EXPECT_TRUE(RunProgramOK(WaitingProgram()));
    EXPECT_TRUE(ProcessRunning(StartedPid()));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("done"))));
    // The program goes on to its end.
    StopRequest() = false;
    Touch(QStringLiteral("go"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(Path(QStringLiteral("done"))); }, 60000));
}

// With EndProgram a stop ends the program before the call returns: at once for a program that honours
// SIGTERM, by SIGKILL after the grace time for one that ignores it.
TEST_F(RunProgram, stopRequestEndsTheProgramWhenAskedTo) {
    StopWhenStarted();
    EXPECT_TRUE(RunProgramOK(WaitingProgram(), TOnStop::EndProgram));
    EXPECT_FALSE(ProcessRunning(StartedPid()));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("done"))));
    StopRequest() = false;

    // A shell that notes SIGTERM and goes on: it gets SIGTERM first, then SIGKILL.
    const QString pidFile = Path(QStringLiteral("pid"));
    const QString terms = Path(QStringLiteral("terms"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo::exists(pidFile))
            StopRequest() = true;
    });
    poll.start(10);
    EXPECT_TRUE(RunProgramOK(QStringLiteral("/bin/sh -c \"trap 'echo term >> ") + terms +
                                 QStringLiteral("' TERM; echo $$ > '") + pidFile +
                                 QStringLiteral("'; while :; do sleep 0.05; done\""),
                             TOnStop::EndProgram));
    poll.stop();
    const QStringList pid = ReadLines(pidFile);
    ASSERT_EQ(pid.size(), 1);
    EXPECT_FALSE(ProcessRunning(pid.first().toLongLong())); // killed and reaped
    EXPECT_EQ(ReadLines(terms), QStringList{"term"});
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

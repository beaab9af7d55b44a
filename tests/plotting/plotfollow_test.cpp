// Plot windows whose output files are still being written: the lines take the rows as they arrive
// (a row cut at the end of what was written waits for its end), a replaced file gives the new run's
// rows, "follow data" fits the limits while a saved plot keeps the limits as set, and a run of the demo
// engine fills the plot that is open while it computes.
#include "outputfile.h"
#include "plotexport.h"
#include "plotfile.h"
#include "plotfollow.h"
#include "plotform.h"
#include "qtconv.h"
#include "scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

/// A line of column y against column x of the table's rows from..to, as the plot setup makes it.
TPlotLine LineOf(const TColumnTable& t, const QString& path, int x, int y, int from, int to) {
    TPlotLine line;
    line.SourceFile = ToStd(path);
    line.SourceRowCount = t.RowCount;
    line.XColumn = x;
    line.YColumn = y;
    line.XName = t.Names[static_cast<std::size_t>(x)];
    line.YName = t.Names[static_cast<std::size_t>(y)];
    line.FromRow = from;
    line.ToRow = to;
    const auto& xs = t.Values[static_cast<std::size_t>(x)];
    const auto& ys = t.Values[static_cast<std::size_t>(y)];
    line.X.assign(xs.begin() + from - 1, xs.begin() + to);
    line.Y.assign(ys.begin() + from - 1, ys.begin() + to);
    return line;
}

TColumnTable Read(const QString& path) {
    TColumnTable t;
    std::string error;
    EXPECT_TRUE(ReadOutputFile(ToStd(path), t, error)) << error;
    return t;
}

void Append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

class PlotFollowTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }
    /// The plotted values as the CSV export writes them.
    std::string Csv(TPlotForm& plot) { return PlotDataCsv(plot.Document().Record); }

    ScopedScriptedPlatform platform;
    QTemporaryDir dir;
};

TEST_F(PlotFollowTest, linesTakeRowsAsTheyArrive_aCutRowWaitsForItsEnd_andAReplacedFileGivesTheNewRun) {
    const QString path = Write("RUN.PLT", "TIME X Y\r\n0 1 5\r\n1 2 6\r\n2 2.");
    // The setup read the cut row as it was: 2, 2 and 0.
    const TColumnTable t = Read(path);
    ASSERT_EQ(t.RowCount, 3);
    TPlotDocument doc;
    doc.Record.Lines = {LineOf(t, path, 0, 1, 1, 3), LineOf(t, path, 0, 2, 1, 2)};
    TPlotForm plot;
    plot.show();
    plot.SetDocument(std::move(doc));
    const TPlotRecord& r = plot.Document().Record;
    // Only whole rows: the cut one waits.
    EXPECT_EQ(r.Lines[0].Y, (std::vector<double>{1, 2}));
    EXPECT_TRUE(plot.Follow().Following());

    Append(path, "5 7\r\n3 4 8\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Lines[0].PointCount() == 4; }, 5000));
    EXPECT_EQ(r.Lines[0].X, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(r.Lines[0].Y, (std::vector<double>{1, 2, 2.5, 4}));
    EXPECT_EQ(r.Lines[0].ToRow, 4);
    EXPECT_NE(Csv(plot).find("3,4"), std::string::npos) << Csv(plot);
    // A line whose rows end before the file's last row keeps them.
    EXPECT_EQ(r.Lines[1].Y, (std::vector<double>{5, 6}));
    QTest::qWait(100);
    EXPECT_EQ(r.Lines[0].PointCount(), 4u);

    // The next run writes the file anew (removed, then written again).
    ASSERT_TRUE(QFile::remove(path));
    Write("RUN.PLT", "TIME X Y\r\n0 -1 0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Lines[0].Y == std::vector<double>{-1}; }, 5000));
    Append(path, "1 -2 0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Lines[0].PointCount() == 2; }, 5000));
    EXPECT_EQ(r.Lines[0].Y, (std::vector<double>{-1, -2}));

    // A plot made when the file held only its names line takes every row from the first.
    const QString fresh = Write("NEW.PLT", "TIME X\r\n");
    TPlotDocument empty;
    TPlotLine line;
    line.SourceFile = ToStd(fresh);
    line.YColumn = 1;
    empty.Record.Lines = {line};
    TPlotForm second;
    second.SetDocument(std::move(empty));
    Append(fresh, "0 7\r\n1 8\r\n");
    const TPlotLine& taken = second.Document().Record.Lines[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.PointCount() == 2; }, 5000));
    EXPECT_EQ(taken.Y, (std::vector<double>{7, 8}));
}

TEST_F(PlotFollowTest, followDataFitsTheLimits_whileASavedPlotKeepsTheLimitsAsSet) {
    const QString path = Write("RUN.PLT", "TIME X\r\n0 1\r\n1 2\r\n");
    TPlotDocument doc;
    doc.Record.Lines = {LineOf(Read(path), path, 0, 1, 1, 2)};
    doc.Record.XMin = 0;
    doc.Record.XMax = 1;
    doc.Record.YMin = 0;
    doc.Record.YMax = 2;
    TPlotForm plot;
    plot.SetDocument(std::move(doc));
    plot.Follow().SetFollowData(true);
    Append(path, "10 50\r\n");
    const TPlotRecord& r = plot.Document().Record;
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Lines[0].PointCount() == 3; }, 5000));
    EXPECT_GE(r.XMax, 10);
    EXPECT_GE(r.YMax, 50);

    const QString saved = dir.filePath("P.DVP");
    ASSERT_TRUE(plot.Save(saved));
    TPlotDocument back;
    ASSERT_TRUE(ReadPlotFile(ToStd(saved), back).Ok());
    EXPECT_EQ(back.Record.XMax, 1);
    EXPECT_EQ(back.Record.YMax, 2);
    EXPECT_EQ(back.Record.Lines[0].Y, (std::vector<double>{1, 2, 50}));
    // The window still shows the data's limits; turned off, the limits as set return.
    EXPECT_GE(r.XMax, 10);
    plot.Follow().SetFollowData(false);
    EXPECT_EQ(r.XMax, 1);
    EXPECT_EQ(r.YMax, 2);
}

// The demo engine computes a paced run while its plot is open: the plot grows with the run and ends
// with every row the run wrote.
TEST_F(PlotFollowTest, aDemoEngineRunFillsItsOpenPlotWhileItComputes) {
    Write("T.DCK", "EQUATIONS 1\r\nX = 2*TIME\r\nSIMULATION 0 300 1\r\nEND\r\n");
    QProcess engine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEPHOR_PACE"), QStringLiteral("3"));
    engine.setProcessEnvironment(env);
    engine.setWorkingDirectory(dir.path());
    engine.start(QStringLiteral(ZEPHOR_EXE), {dir.filePath("T.DCK"), QStringLiteral("/N")});
    ASSERT_TRUE(engine.waitForStarted());
    const QString path = dir.filePath("T.PLT");
    // A plot made from what is there once the first rows are.
    TColumnTable first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::string error;
            return QFile::exists(path) && ReadOutputFile(ToStd(path), first, error) && first.RowCount >= 2;
        },
        5000));
    TPlotDocument doc;
    doc.Record.Lines = {LineOf(first, path, 0, 1, 1, first.RowCount)};
    TPlotForm plot;
    plot.show();
    plot.SetDocument(std::move(doc));
    const TPlotLine& line = plot.Document().Record.Lines[0];
    const std::size_t atStart = line.PointCount();
    // It grows while the engine is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.PointCount() > atStart + 20; }, 5000));
    EXPECT_EQ(engine.state(), QProcess::Running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.state() == QProcess::NotRunning; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.PointCount() == 301; }, 5000));
    const TColumnTable all = Read(path);
    EXPECT_EQ(line.X, all.Values[0]);
    EXPECT_EQ(line.Y, all.Values[1]);
}

} // namespace

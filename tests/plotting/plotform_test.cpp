// The plot window on the offscreen platform: what it draws, opening and saving plot files, the close
// question, the rubber band, printing through the print job, and the exports.
#include "plotexport.h"
#include "plotfile.h"
#include "plotform.h"
#include "printjob.h"
#include "qtconv.h"
#include "scriptedplatform.h"
#include "shellglobals.h"

#include "pdftools.h"
#include "tinyfs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace bramoli;

namespace {

TPlotLine Line(std::vector<double> x, std::vector<double> y, int style, int symbol, int color,
               std::string name, std::string unit = "") {
    TPlotLine line;
    line.X = std::move(x);
    line.Y = std::move(y);
    line.FromRow = 1;
    line.ToRow = static_cast<int32_t>(line.X.size());
    line.Style = style;
    line.Symbol = symbol;
    line.Color = color;
    line.XName = "TIME";
    line.XUnit = "s";
    line.YName = std::move(name);
    line.YUnit = std::move(unit);
    return line;
}

TPlotDocument Document(const std::string& caption = "Plot 1: RUN.PLT") {
    TPlotDocument doc;
    doc.Caption = caption;
    TPlotRecord& r = doc.Record;
    r.XTitle = "Time";
    r.YTitle = "Level";
    r.XMin = 0;
    r.XMax = 10;
    r.YMin = 0;
    r.YMax = 100;
    r.XTicks = 5;
    r.YTicks = 4;
    r.Legend = true;
    r.Lines.push_back(Line({0, 2, 4, 6, 8, 10}, {0, 30, 45, 60, 70, 95}, 1, 2, 1, "LEVEL", "m"));
    r.Lines.push_back(Line({0, 5, 10}, {100, 50, 0}, 3, 8, 2, "FLOW, IN", "kg/s"));
    return doc;
}

QString WriteDocument(const QTemporaryDir& dir, const QString& name, const TPlotDocument& doc) {
    const QString path = dir.filePath(name);
    const PlotFileStatus status = WritePlotFile(ToStd(path), doc);
    EXPECT_TRUE(status.Ok()) << status.Message;
    return path;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// The window shown offscreen at its own size, its picture drawn; owned by the test, also when closed.
std::unique_ptr<TPlotForm> Shown(const TPlotDocument& doc) {
    auto form = std::make_unique<TPlotForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->SetDocument(doc);
    form->show();
    QApplication::processEvents();
    return form;
}

/// The windows of a test are deleted at its end without a close question.
struct PlotFormTest : ::testing::Test {
    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
};

} // namespace

TEST_F(PlotFormTest, newWindowHasTheDefaultStateAndTakesThePlotCommands) {
    TPlotForm form;
    EXPECT_EQ(form.Kind(), kindPlot);
    EXPECT_EQ(form.size(), QSize(500, 340));
    EXPECT_EQ(form.PlotRect(), (TPlotRect{100, 20, 400, 225}));
    EXPECT_TRUE(form.Document().Record.Lines.empty());
    EXPECT_TRUE(form.FileName().isEmpty());
    EXPECT_EQ(form.Canvas().Scale, 1.0);
    const TWindowCapabilities c = form.Capabilities();
    EXPECT_TRUE(c.Save && c.SaveAs && c.Print && c.Copy && c.ModifyPlot && c.OverlayPlot && c.Export);
    EXPECT_FALSE(c.Cut || c.Paste || c.Find || c.Replace || c.SearchAgain || c.Calculate);
    EXPECT_EQ(c.SaveAsName, TSaveAsName::PlotFileName);
    EXPECT_EQ(c.DefaultExt, ".DVP");
}

TEST_F(PlotFormTest, openedPlotDrawsWhatThePainterDrawsAndKeepsItsCaption) {
    const TPlotDocument doc = Document();
    const QString path = WriteDocument(dir, "RUN.DVP", doc);
    TPlotForm form;
    ASSERT_TRUE(form.Open(path));
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Plot 1: RUN.PLT");
    EXPECT_EQ(form.FileName(), path);
    EXPECT_TRUE(platform.Messages().isEmpty());

    const QImage shown = form.PlotArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage direct(shown.size(), QImage::Format_RGB32);
    direct.fill(Qt::white);
    TPlotExtent extent;
    {
        QPainter p(&direct);
        const TPlotCanvas canvas;
        TPlotPainter painter(p, doc.Record, canvas);
        painter.DisplayPlot();
        extent = painter.Extent();
    }
    EXPECT_EQ(shown, direct);
    // The drawing is there at all: the frame's top-left corner in black, the legend line in blue.
    EXPECT_EQ(shown.pixelColor(100, 20), QColor(Qt::black));
    EXPECT_EQ(form.Extent(), extent);
    // The scroll range is the drawn extent's right and bottom plus 50.
    EXPECT_EQ(form.PlotArea()->minimumSize(), QSize(extent.Right + 50, extent.Bottom + 50));
}

TEST_F(PlotFormTest, scrollRangeFollowsTheRectangle) {
    auto form = Shown(Document());
    form->SetPlotRect({100, 20, 900, 700});
    form->Picture();
    const TPlotExtent e = form->Extent();
    EXPECT_GE(e.Right, 900);
    EXPECT_EQ(form->PlotArea()->minimumSize(), QSize(e.Right + 50, e.Bottom + 50));
    // Scrolled to the end, the window shows the rectangle's bottom-right corner (drawn when it came
    // into view).
    QApplication::processEvents();
    form->ScrollBox->horizontalScrollBar()->setValue(form->ScrollBox->horizontalScrollBar()->maximum());
    form->ScrollBox->verticalScrollBar()->setValue(form->ScrollBox->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QPoint corner = form->PlotArea()->mapTo(form->ScrollBox->viewport(), QPoint(900, 700));
    ASSERT_TRUE(form->ScrollBox->viewport()->rect().contains(corner));
    const QImage shown = form->ScrollBox->viewport()->grab().toImage();
    // The frame's right and bottom edges near the corner.
    EXPECT_EQ(shown.pixelColor(corner + QPoint(0, -10)), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(corner + QPoint(-10, 0)), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(corner + QPoint(-10, -10)), QColor(Qt::white));
}

TEST_F(PlotFormTest, savedAndReopenedPlotIsWrittenAgainByteForByte) {
    TPlotDocument doc = Document();
    doc.Record.Reserved4[7] = 0x5A; // bytes without meaning travel along
    TPlotForm form;
    form.SetDocument(doc);
    const QString first = dir.filePath("A.DVP");
    ASSERT_TRUE(form.Save(first));
    EXPECT_EQ(form.FileName(), first);

    TPlotForm reopened;
    ASSERT_TRUE(reopened.Open(first));
    const QString second = dir.filePath("B.DVP");
    ASSERT_TRUE(reopened.Save(second));
    EXPECT_EQ(Bytes(first), Bytes(second));
    EXPECT_EQ(reopened.Picture(), form.Picture());
}

TEST_F(PlotFormTest, saveAsTakesTheNameAsCaptionAndKeepsTheOldOneOnFailure) {
    TPlotForm form;
    form.SetDocument(Document());
    const QString name = dir.filePath("NEW.DVP");
    ASSERT_TRUE(form.SaveAs(name));
    EXPECT_EQ(form.windowTitle(), name);
    TPlotDocument back;
    ASSERT_TRUE(ReadPlotFile(ToStd(name), back).Ok());
    EXPECT_EQ(back.Caption, ToStd(name)); // the caption saved is the one given by Save as

    EXPECT_FALSE(form.SaveAs(dir.filePath("missing/X.DVP")));
    EXPECT_EQ(form.windowTitle(), name);
    EXPECT_EQ(form.FileName(), name);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(dir.filePath("missing/X.DVP")));
}

TEST_F(PlotFormTest, unreadablePlotFilesGiveAMessageNamingTheFileAndChangeNothing) {
    const QString good = WriteDocument(dir, "GOOD.DVP", Document());
    const QByteArray bytes = Bytes(good);
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"EMPTY.DVP", QByteArray()},
        {"HEADER.DVP", bytes.left(1000)},
        {"VALUES.DVP", bytes.left(bytes.size() - 8)},
        {"LONGER.DVP", bytes + QByteArray(3, 'x')},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        platform.Log.clear();
        TPlotForm form;
        form.SetCaption("before");
        EXPECT_FALSE(form.Open(path)) << c.name;
        ASSERT_EQ(platform.Messages().size(), 1) << c.name;
        EXPECT_TRUE(platform.Messages()[0].contains(path)) << platform.Messages()[0].toStdString();
        EXPECT_EQ(form.windowTitle(), "before");
        EXPECT_TRUE(form.FileName().isEmpty());
        EXPECT_TRUE(form.Document().Record.Lines.empty());
    }
    platform.Log.clear();
    TPlotForm form;
    EXPECT_FALSE(form.Open(dir.filePath("NONE.DVP")));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(dir.filePath("NONE.DVP")));
}

TEST_F(PlotFormTest, closeQuestionYesNoCancel) {
    const QString path = WriteDocument(dir, "RUN.DVP", Document());
    const QByteArray before = Bytes(path);

    // Cancel keeps the window and the file.
    auto form = Shown(Document());
    ASSERT_TRUE(form->Open(path));
    form->SetCaption("changed caption");
    platform.Answer("message", mrCancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(platform.Messages(), QStringList{path + " has been changed.  Save it?"});
    EXPECT_EQ(platform.Of("message").first().Details, QStringList{"7"});
    EXPECT_EQ(Bytes(path), before);

    // No closes without writing.
    platform.Answer("message", mrNo);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(Bytes(path), before);

    // Yes writes the file and closes.
    form = Shown(Document());
    ASSERT_TRUE(form->Open(path));
    form->SetCaption("changed caption");
    platform.Answer("message", mrYes);
    EXPECT_TRUE(form->close());
    TPlotDocument saved;
    ASSERT_TRUE(ReadPlotFile(ToStd(path), saved).Ok());
    EXPECT_EQ(saved.Caption, "changed caption");
}

TEST_F(PlotFormTest, closeQuestionOfAnUnsavedPlotAsksForAName) {
    auto form = Shown(Document());
    const QString name = dir.filePath("CHOSEN.DVP");
    platform.Answer("message", mrYes);
    platform.AnswerFile("save", name);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(platform.Messages(), QStringList{"This plot has been changed.  Save it?"});
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].FileName, "*.DVP");
    EXPECT_TRUE(QFile::exists(name));

    // Through the main window's save-as when it is there; a failed save keeps the window open.
    bool asked = false;
    AppState().SaveAsHandler = [&](TDocumentWindow& f) {
        asked = true;
        return f.SaveAs(dir.filePath("no/such/dir.DVP"));
    };
    form = Shown(Document());
    platform.Answer("message", mrYes);
    EXPECT_FALSE(form->close());
    AppState().SaveAsHandler = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form->isVisible());
    platform.Answer("message", mrNo);
    form->close();
}

TEST_F(PlotFormTest, rubberBandMovesAndResizesTheRectangle) {
    auto form = Shown(Document());
    QWidget* area = form->PlotArea();
    const int drawings = form->ScreenDrawings();

    // Moving: the band follows the mouse's displacement; mouse up makes it the rectangle.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(area->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseMove(area, QPoint(210, 105));
    QTest::mouseMove(area, QPoint(230, 120));
    ASSERT_TRUE(form->RubberBand());
    EXPECT_EQ(*form->RubberBand(), (TPlotRect{130, 40, 430, 245}));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{100, 20, 400, 225}));
    area->repaint();
    EXPECT_EQ(form->ScreenDrawings(), drawings); // the band is painted over the kept picture
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(230, 120));
    EXPECT_FALSE(form->RubberBand());
    EXPECT_EQ(form->PlotRect(), (TPlotRect{130, 40, 430, 245}));
    form->Picture();
    EXPECT_GT(form->ScreenDrawings(), drawings);

    // Resizing from the handle around the bottom-right corner keeps left and top.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(438, 252));
    EXPECT_EQ(area->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(area, QPoint(470, 300));
    EXPECT_EQ(*form->RubberBand(), (TPlotRect{130, 40, 470, 300}));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(480, 310));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{130, 40, 480, 310}));

    // A click inside that moves nothing does not draw the plot again.
    form->Picture();
    const int settled = form->ScreenDrawings();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(300, 200));
    area->repaint();
    EXPECT_EQ(form->ScreenDrawings(), settled);
    EXPECT_EQ(form->PlotRect(), (TPlotRect{130, 40, 480, 310}));

    // Outside the rectangle a press does nothing.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 320));
    EXPECT_FALSE(form->RubberBand());
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(60, 330));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{130, 40, 480, 310}));

    // A resize never turns the rectangle inside out.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(480, 310));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{130, 40, 150, 60}));
}

TEST_F(PlotFormTest, theKeysMoveAndResizeTheRectangleAndOpenTheModifyDialog) {
    auto form = Shown(Document());
    QWidget* area = form->PlotArea();
    EXPECT_NE(area->focusPolicy() & Qt::TabFocus, 0);
    area->setFocus();
    QSignalSpy modify(form.get(), &TPlotForm::ModifyRequested);
    struct Step {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TPlotRect After;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::ControlModifier, {101, 20, 401, 225}},
        {Qt::Key_Down, Qt::ControlModifier, {101, 21, 401, 226}},
        {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, {101, 21, 400, 226}},
        {Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, {101, 21, 400, 225}},
        // Without Ctrl the arrows pan the view and leave the rectangle.
        {Qt::Key_Right, Qt::NoModifier, {101, 21, 400, 225}},
        {Qt::Key_Left, Qt::ShiftModifier, {101, 21, 400, 225}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(area, step.Key, step.Modifiers);
        EXPECT_EQ(form->PlotRect(), step.After);
    }
    // Never smaller than the smallest rectangle.
    for (int i = 0; i < 300; ++i)
        QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(form->PlotRect(), (TPlotRect{101, 21, 121, 225}));
    EXPECT_EQ(modify.count(), 0);
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(modify.count(), 1);
}

TEST_F(PlotFormTest, cursorsShowWhatAPressWouldDo) {
    auto form = Shown(Document());
    struct Case {
        QPoint pos;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {{400, 225}, Qt::SizeAllCursor}, {{391, 216}, Qt::SizeAllCursor}, {{409, 234}, Qt::SizeAllCursor},
        {{250, 100}, Qt::CrossCursor},   {{100, 20}, Qt::CrossCursor},    {{50, 100}, Qt::ArrowCursor},
        {{250, 300}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        form->FormMouseMove(c.pos);
        EXPECT_EQ(form->PlotArea()->cursor().shape(), c.shape) << c.pos.x() << "," << c.pos.y();
    }
}

TEST_F(PlotFormTest, doubleClickAsksForTheModifyDialogAndItsPressIsIgnored) {
    auto form = Shown(Document());
    QWidget* area = form->PlotArea();
    QSignalSpy modify(form.get(), &TPlotForm::ModifyRequested);
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(modify.count(), 1);

    // The press that follows the double click starts no band.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_FALSE(form->RubberBand());
    QTest::mouseMove(area, QPoint(240, 100));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(240, 100));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{100, 20, 400, 225}));

    // The next one does.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(area, QPoint(240, 100));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(240, 100));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{140, 20, 440, 225}));

    // A band started by the double click's own press (as the platform delivers it) is dropped.
    form->FormMouseDown(QPoint(200, 100));
    ASSERT_TRUE(form->RubberBand());
    form->FormDblClick();
    EXPECT_FALSE(form->RubberBand());
    EXPECT_EQ(modify.count(), 2);
}

TEST_F(PlotFormTest, draggingAMillionPointPlotPaintsOnlyTheBand) {
    constexpr int n = 1000000;
    TPlotDocument doc = Document();
    doc.Record.Legend = false;
    doc.Record.Lines.resize(1);
    TPlotLine& line = doc.Record.Lines[0];
    line.X.resize(n);
    line.Y.resize(n);
    for (int i = 0; i < n; ++i) {
        line.X[i] = 10.0 * i / (n - 1);
        line.Y[i] = 50 + 45 * std::sin(i * 0.001) * std::cos(i * 0.0000314);
    }
    auto form = Shown(doc);
    QWidget* area = form->PlotArea();
    form->resize(1000, 700);
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    form->RecordChanged();
    area->repaint();
    const double fullMs = timer.nsecsElapsed() / 1e6;

    const int drawings = form->ScreenDrawings();
    constexpr int moves = 200;
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    timer.restart();
    for (int i = 1; i <= moves; ++i) {
        QTest::mouseMove(area, QPoint(200 + i % 150, 100 + i % 90));
        area->repaint();
    }
    const double perMoveMs = timer.nsecsElapsed() / 1e6 / moves;
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(200 + moves % 150, 100 + moves % 90));
    EXPECT_EQ(form->ScreenDrawings(), drawings);
    std::printf(
        "[ figures  ] full redraw of 1,000,000 points: %.1f ms; one band move with its paint: %.3f ms\n",
        fullMs, perMoveMs);
    EXPECT_LT(perMoveMs, fullMs);
}

TEST_F(PlotFormTest, printScaleAndHeightFollowThePage) {
    struct Case {
        QPageLayout::Orientation orientation;
        double scale;
        int height;
    };
    // A4 (595 x 842 points) at 600 dots per inch is 4958 x 7017 pixels; the window's client area is
    // 500 x 340. Landscape: the margin is 7017 / 11 = 637, and the height limits the scale.
    const Case cases[] = {
        {QPageLayout::Portrait, (4958 - 7017 / 11) / 500.0, 2636},
        {QPageLayout::Landscape, (4958 - 7017 / 11) / 340.0, 3876},
    };
    for (const Case& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(600);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("scale.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.orientation);
        TPlotForm form;
        TPrintJob job;
        QString error;
        ASSERT_TRUE(job.Begin(printer, error)) << error.toStdString();
        EXPECT_EQ(std::min(job.PageWidth(), job.PageHeight()), 4958);
        EXPECT_EQ(std::max(job.PageWidth(), job.PageHeight()), 7017);
        EXPECT_DOUBLE_EQ(form.PrintScale(job), c.scale);
        EXPECT_EQ(form.PrintHeight(job), c.height);
        job.End();
    }
}

TEST_F(PlotFormTest, printedPlotIsScaledCentredAndCaptioned) {
    auto form = Shown(Document("Plot 7: CAPTIONED.PLT"));
    auto second = Shown(Document("Plot 8: SECOND.PLT"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("plot.pdf");
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error));
    const double scale = form->PrintScale(job);
    const int y = job.PrintY;
    // The rectangle on paper: scaled from the drawn extent, below the caption line, centred.
    const TPlotExtent e = form->Extent();
    const TPlotRect r = form->PrintRect(job, scale);
    const int shift =
        (job.PageWidth() - 2 * job.PrintLeft - static_cast<int>(std::lround((e.Right - e.Left) * scale))) / 2;
    EXPECT_EQ(r.Left, static_cast<int>((100 - e.Left) * scale) + 2 * job.PrintLeft + shift);
    EXPECT_EQ(r.Right, static_cast<int>((400 - e.Left) * scale) + 2 * job.PrintLeft + shift);
    EXPECT_EQ(r.Top, static_cast<int>((20 - e.Top) * scale) + y + static_cast<int>(std::lround(20 * scale)));
    EXPECT_EQ(job.PrintY, y);
    job.PrintWindows({form.get(), second.get()});
    job.End();
    EXPECT_EQ(form->PlotRect(), (TPlotRect{100, 20, 400, 225})); // the screen rectangle is back
    EXPECT_EQ(form->Canvas().Scale, 1.0);

    const QString page1 = pdftest::PdfTool("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
    const QString page2 = pdftest::PdfTool("pdftotext", {"-f", "2", "-l", "2", "-layout", pdf, "-"});
    EXPECT_TRUE(page1.contains("Plot 7: CAPTIONED.PLT")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("LEVEL")) << page1.toStdString(); // the legend
    EXPECT_FALSE(page1.contains("SECOND"));
    // A plot always starts on a page of its own; no empty page follows the last one.
    EXPECT_TRUE(page2.contains("Plot 8: SECOND.PLT")) << page2.toStdString();
    EXPECT_TRUE(pdftest::PdfTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages: +2\n")));
}

TEST(PlotExportCsv, linesGiveXAndYColumnsWithNamesAndUnits) {
    TPlotRecord record;
    record.Lines.push_back(Line({0, 0.5, 1e-7}, {1, -2.25, 1e300}, 1, 0, 0, "LEVEL", "m"));
    record.Lines.push_back(Line({3}, {4}, 1, 0, 0, "FLOW, \"IN\"", ""));
    record.Lines[1].XUnit.clear();
    EXPECT_EQ(PlotDataCsv(record), "TIME [s],LEVEL [m],TIME,\"FLOW, \"\"IN\"\"\"\r\n"
                                   "0,1,3,4\r\n"
                                   "0.5,-2.25,,\r\n"
                                   "1e-07,1e+300,,\r\n");
    EXPECT_EQ(PlotDataCsv(TPlotRecord{}), "\r\n");
}

TEST_F(PlotFormTest, exportWritesReadablePicturesAndData) {
    auto form = Shown(Document());
    const QString png = dir.filePath("p.PNG"), svg = dir.filePath("p.SVG"), pdf = dir.filePath("p.PDF"),
                  csv = dir.filePath("p.CSV");
    ASSERT_TRUE(form->ExportTo(png, TPlotExportFormat::Png));
    ASSERT_TRUE(form->ExportTo(svg, TPlotExportFormat::Svg));
    ASSERT_TRUE(form->ExportTo(pdf, TPlotExportFormat::Pdf));
    ASSERT_TRUE(form->ExportTo(csv, TPlotExportFormat::Csv));
    EXPECT_TRUE(platform.Messages().isEmpty());

    const TPlotExtent e = form->Extent();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(e.Right - e.Left + 21, e.Bottom - e.Top + 21) * 2);
    // The frame's top-left corner, 10 pixels in from the extent, at twice the size.
    EXPECT_EQ(image.pixelColor((100 - e.Left + 10) * 2, (20 - e.Top + 10) * 2), QColor(Qt::black));
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    EXPECT_TRUE(pdftest::PdfTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages: +1\n")))
        << pdftest::PdfTool("pdfinfo", {pdf}).toStdString();
    EXPECT_TRUE(pdftest::PdfText(pdf).contains("LEVEL"));
    EXPECT_EQ(Bytes(csv), QByteArray::fromStdString(PlotDataCsv(form->Document().Record)));
}

namespace {

/// The texts of an SVG file's text elements, joined by blanks.
QString SvgTexts(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QXmlStreamReader xml(&f);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    return texts.join(QLatin1Char(' '));
}

} // namespace

TEST_F(PlotFormTest, exportedPicturesOfSeveralLinesKeepTheTickLabelsAndTitles) {
    // The tick labels (X 0.0 to 10.0 by 2, Y 0.0 to 100.0 by 25) and titles drawn with the first line
    // are in the picture whatever the number of lines, in every format and on the clipboard.
    const QStringList expected = {"0.0",  "2.0",  "4.0",  "6.0",   "8.0",  "10.0",
                                  "25.0", "50.0", "75.0", "100.0", "Time", "Level"};
    TPlotDocument one = Document();
    one.Record.Legend = false;
    one.Record.Lines.resize(1);
    auto single = Shown(one);
    ASSERT_TRUE(single->ExportTo(dir.filePath("one.PNG"), TPlotExportFormat::Png));
    ASSERT_TRUE(single->ExportTo(dir.filePath("one.SVG"), TPlotExportFormat::Svg));
    const QImage onePng(dir.filePath("one.PNG"));
    ASSERT_FALSE(onePng.isNull());
    const QRect oneSvg = QSvgRenderer(dir.filePath("one.SVG")).viewBox();
    ASSERT_EQ(oneSvg.size() * 2, onePng.size());
    single->EditCopy();
    const QSize oneCopy = QApplication::clipboard()->image().size();

    for (const int lines : {2, 3}) {
        SCOPED_TRACE(lines);
        TPlotDocument doc = Document();
        doc.Record.Legend = false;
        if (lines == 3)
            doc.Record.Lines.push_back(doc.Record.Lines[0]);
        auto form = Shown(doc);
        const QString png = dir.filePath("p.PNG"), svg = dir.filePath("p.SVG"), pdf = dir.filePath("p.PDF");
        ASSERT_TRUE(form->ExportTo(png, TPlotExportFormat::Png));
        ASSERT_TRUE(form->ExportTo(svg, TPlotExportFormat::Svg));
        ASSERT_TRUE(form->ExportTo(pdf, TPlotExportFormat::Pdf));
        const QString pdfText = pdftest::PdfText(pdf);
        const QString svgText = SvgTexts(svg);
        for (const QString& text : expected) {
            EXPECT_TRUE(pdfText.contains(
                QRegularExpression("(^|\\s)" + QRegularExpression::escape(text) + "(\\s|$)")))
                << text.toStdString() << " in the PDF:\n"
                << pdfText.toStdString();
            EXPECT_TRUE(svgText.contains(
                QRegularExpression("(^|\\s)" + QRegularExpression::escape(text) + "(\\s|$)")))
                << text.toStdString() << " in the SVG: " << svgText.toStdString();
        }
        // Curves add nothing outside the rectangle: the PNG, the SVG's page and the copy cover what the
        // one-line plot's do, axes and titles included (an SVG keeps texts outside its page, unseen).
        EXPECT_EQ(QImage(png).size(), onePng.size());
        EXPECT_EQ(QSvgRenderer(svg).viewBox(), oneSvg);
        form->EditCopy();
        EXPECT_EQ(QApplication::clipboard()->image().size(), oneCopy);
        // The Y title's ink lies left of the Y labels, inside the picture.
        const QImage picture(png);
        const TPlotExtent e = form->Extent();
        // Labels end at 93 and start at 89 - their width; the title stands at 70 - the widest label.
        const int labelsLeft = (85 - form->WidestYLabel() - e.Left + 10) * 2;
        bool ink = false;
        for (int y = 0; y < picture.height() && !ink; ++y)
            for (int x = 0; x < labelsLeft && !ink; ++x)
                ink = picture.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_TRUE(ink) << "no Y title left of x = " << labelsLeft;
    }
}

TEST_F(PlotFormTest, exportDialogFilterPicksTheFormat) {
    auto form = Shown(Document());
    ASSERT_TRUE(form->Save(dir.filePath("RUN.DVP")));
    // The filter's entry without an extension in the name: CSV, with the extension added.
    platform.AnswerFile("save", dir.filePath("data"), 4);
    form->Export();
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].FileName, "RUN.PNG");
    EXPECT_EQ(platform.FileRequests[0].Filter, PlotExportFilter());
    EXPECT_EQ(Bytes(dir.filePath("data.CSV")),
              QByteArray::fromStdString(PlotDataCsv(form->Document().Record)));
    // A name that says its format wins over the filter.
    platform.AnswerFile("save", dir.filePath("pic.svg"), 1);
    form->Export();
    EXPECT_TRUE(QSvgRenderer(dir.filePath("pic.svg")).isValid());
    EXPECT_FALSE(QFile::exists(dir.filePath("pic.svg.PNG")));
    // Cancelled: nothing is written.
    platform.Cancel("save");
    form->Export();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(PlotFormTest, exportToAFullDiskReportsAndKeepsTheOldFile) {
    TINYFS_OR_SKIP(fs, 64);
    auto form = Shown(Document());
    for (const auto format : {TPlotExportFormat::Png, TPlotExportFormat::Csv}) {
        const QString path = FromStd(fs.Path(format == TPlotExportFormat::Png ? "old.png" : "old.csv"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        fs.Fill(0);
        platform.Log.clear();
        EXPECT_FALSE(form->ExportTo(path, format));
        ASSERT_EQ(platform.Messages().size(), 1);
        EXPECT_TRUE(platform.Messages()[0].contains(path)) << platform.Messages()[0].toStdString();
        EXPECT_TRUE(platform.Messages()[0].contains("No space left")) << platform.Messages()[0].toStdString();
        EXPECT_EQ(Bytes(path), QByteArray("old"));
        fs.Unfill();
    }
}

TEST_F(PlotFormTest, copyPutsThePictureOnTheClipboard) {
    auto form = Shown(Document());
    QApplication::clipboard()->clear();
    form->EditCopy();
    const QImage copied = QApplication::clipboard()->image();
    const TPlotExtent e = form->Extent();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(e.Right - e.Left + 21, e.Bottom - e.Top + 21));
    EXPECT_EQ(copied.pixelColor(100 - e.Left + 10, 20 - e.Top + 10), QColor(Qt::black));
}

namespace {

/// A turn of the wheel by delta eighths of a degree at pos, as the platform delivers it.
void Wheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers keys = {}) {
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

void ExpectView(const TPlotForm& form, double xmin, double xmax, double ymin, double ymax,
                double tolerance = 1e-9) {
    const TPlotLimits& v = form.View();
    EXPECT_NEAR(static_cast<double>(v.XMin), xmin, tolerance);
    EXPECT_NEAR(static_cast<double>(v.XMax), xmax, tolerance);
    EXPECT_NEAR(static_cast<double>(v.YMin), ymin, tolerance);
    EXPECT_NEAR(static_cast<double>(v.YMax), ymax, tolerance);
}

/// The X value at a pixel column of the form's view (the rectangle of Document(): 100..400).
double XAt(const TPlotForm& form, int x) {
    return static_cast<double>(AxisValue((x - 100) / 300.0, form.View().XMin, form.View().XMax, false));
}

} // namespace

TEST_F(PlotFormTest, zoomAndPanByMouseAndWheel_documentUnchangedUntilApply) {
    const QString path = WriteDocument(dir, "RUN.DVP", Document());
    const QByteArray saved = Bytes(path);
    TPlotForm form;
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(form.Open(path));
    form.show();
    QApplication::processEvents();
    QWidget* area = form.PlotArea();
    QSignalSpy changes(&form, &TPlotForm::ViewChanged);

    // A band dragged with Shift from (X 2, Y 75) to (X 6, Y 25): the view, not the rectangle.
    QTest::mousePress(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(160, 71));
    QTest::mouseMove(area, QPoint(220, 120));
    ASSERT_TRUE(form.ZoomBand());
    EXPECT_FALSE(form.RubberBand());
    EXPECT_EQ(*form.ZoomBand(), (TPlotRect{160, 71, 220, 120}));
    QTest::mouseMove(area, QPoint(280, 174));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(280, 174));
    EXPECT_FALSE(form.ZoomBand());
    EXPECT_EQ(form.PlotRect(), (TPlotRect{100, 20, 400, 225}));
    ExpectView(form, 2, 6, 24.878, 75.122, 1e-3);
    EXPECT_EQ(changes.count(), 1);

    // The wheel zooms around the mouse: X 4 stays under it. Ctrl: X only; Shift: Y only.
    auto yRange = [&form] { return static_cast<double>(form.View().YMax - form.View().YMin); };
    const double bandYRange = yRange();
    Wheel(area, QPoint(250, 120), 120);
    EXPECT_NEAR(static_cast<double>(form.View().XMin), 2.4, 1e-9);
    EXPECT_NEAR(static_cast<double>(form.View().XMax), 5.6, 1e-9);
    EXPECT_NEAR(yRange(), 0.8 * bandYRange, 1e-9);
    const TPlotLimits wheeled = form.View();
    Wheel(area, QPoint(250, 120), -120, Qt::ControlModifier);
    EXPECT_NEAR(XAt(form, 250), 4, 1e-9);
    EXPECT_NEAR(static_cast<double>(form.View().XMax - form.View().XMin), 4, 1e-9);
    EXPECT_EQ(form.View().YMin, wheeled.YMin);
    EXPECT_EQ(form.View().YMax, wheeled.YMax);
    Wheel(area, QPoint(250, 120), 120, Qt::ShiftModifier);
    EXPECT_NEAR(static_cast<double>(form.View().XMax - form.View().XMin), 4, 1e-9);
    EXPECT_NEAR(yRange(), 0.64 * bandYRange, 1e-9);
    // Outside the plot rectangle the wheel is the window's (it scrolls).
    const TPlotLimits before = form.View();
    Wheel(area, QPoint(40, 120), 120);
    EXPECT_EQ(form.View(), before);

    // The middle button drags the view: the value under the mouse stays under it.
    const double grabbed = XAt(form, 250);
    QTest::mousePress(area, Qt::MiddleButton, {}, QPoint(250, 120));
    QTest::mouseMove(area, QPoint(265, 130));
    QTest::mouseMove(area, QPoint(280, 140));
    QTest::mouseRelease(area, Qt::MiddleButton, {}, QPoint(280, 140));
    EXPECT_NEAR(XAt(form, 280), grabbed, 1e-9);
    EXPECT_EQ(form.PlotRect(), (TPlotRect{100, 20, 400, 225}));

    // Nothing of this is in the document: its limits and its file stay as they were.
    EXPECT_EQ(LimitsOf(form.Document().Record), (TPlotLimits{0, 10, 0, 100}));
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(Bytes(path), saved);

    // Apply makes the view the limits, which the saved file keeps.
    const TPlotLimits view = form.View();
    form.ApplyViewToLimits();
    EXPECT_EQ(LimitsOf(form.Document().Record), view);
    EXPECT_FALSE(form.Zoomed());
    ASSERT_TRUE(form.Save());
    TPlotDocument reread;
    ASSERT_TRUE(ReadPlotFile(ToStd(path), reread).Ok());
    EXPECT_EQ(LimitsOf(reread.Record), view);
    // Its tick labels keep the decimals that tell them apart.
    EXPECT_GE(reread.Record.XFormat.Decimals, 1);
    EXPECT_GE(reread.Record.YFormat.Decimals, 1);
}

TEST_F(PlotFormTest, readOutShowsThePositionTheNearestPointAndTheCursorsDistance) {
    auto form = Shown(Document());
    QWidget* area = form->PlotArea();
    // One X unit is 30 pixels from 100, one Y unit 2.05 pixels up from 225.
    QTest::mouseMove(area, QPoint(130, 200));
    EXPECT_EQ(form->StatusLine->text(), "X = 1, Y = 12.19512");
    EXPECT_FALSE(form->Hovered());
    QTest::mouseMove(area, QPoint(220, 133));
    EXPECT_EQ(form->StatusLine->text(), "X = 4, Y = 44.87805   LEVEL: X = 4, Y = 45");
    QTest::mouseMove(area, QPoint(251, 121));
    EXPECT_TRUE(form->StatusLine->text().endsWith("FLOW, IN: X = 5, Y = 50"))
        << form->StatusLine->text().toStdString();

    // Two cursors placed with the right button on points of the lines.
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(161, 163));
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(338, 82));
    const QString text = form->StatusLine->text();
    EXPECT_TRUE(text.contains("Cursor 1: X = 2, Y = 30 (LEVEL)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cursor 2: X = 8, Y = 70 (LEVEL)")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("dX = 6, dY = 40")) << text.toStdString();
    // They stay on their values when the view changes.
    Wheel(area, QPoint(200, 100), 240);
    EXPECT_TRUE(form->StatusLine->text().endsWith("dX = 6, dY = 40"));
    // A cursor off the lines sits where it was placed; a third click starts again.
    form->ResetZoom();
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(130, 200));
    ASSERT_EQ(form->Cursors().size(), 1u);
    EXPECT_FALSE(form->Cursors()[0].Line);
    EXPECT_NEAR(static_cast<double>(form->Cursors()[0].X), 1, 1e-9);
    // Escape takes the cursors away; leaving the plot the position.
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_TRUE(form->Cursors().empty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(area, &leave);
    EXPECT_EQ(form->StatusLine->text(), "");
}

TEST_F(PlotFormTest, keysAndModesZoomPanAndStepThroughTheHistory) {
    auto form = Shown(Document());
    QWidget* area = form->PlotArea();
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Plus);
    ExpectView(*form, 1, 9, 10, 90);
    QTest::keyClick(area, Qt::Key_Right);
    ExpectView(*form, 1.8, 9.8, 10, 90);
    QTest::keyClick(area, Qt::Key_Backspace);
    ExpectView(*form, 1, 9, 10, 90);
    QTest::keyClick(area, Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(form->Zoomed());
    QTest::keyClick(area, Qt::Key_Right, Qt::AltModifier);
    ExpectView(*form, 1, 9, 10, 90);
    QTest::keyClick(area, Qt::Key_Home);
    EXPECT_FALSE(form->Zoomed());
    EXPECT_TRUE(form->CanZoomBack());

    // Zoom mode: a plain drag zooms; pan mode: it moves the view; neither moves the rectangle.
    QTest::keyClick(area, Qt::Key_Z);
    EXPECT_EQ(form->MouseMode(), TPlotMouseMode::Zoom);
    form->FormMouseMove(QPoint(200, 100));
    EXPECT_EQ(area->cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(130, 20));
    QTest::mouseMove(area, QPoint(190, 200));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(190, 225));
    ExpectView(*form, 1, 3, 0, 100); // a band along the whole height zooms X only
    QTest::keyClick(area, Qt::Key_P);
    EXPECT_EQ(form->MouseMode(), TPlotMouseMode::Pan);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(250, 100));
    QTest::mouseMove(area, QPoint(100, 100));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(100, 100));
    ExpectView(*form, 2, 4, 0, 100);
    EXPECT_EQ(form->PlotRect(), (TPlotRect{100, 20, 400, 225}));
    // Escape ends the mode: the drag moves the rectangle again and the view stays.
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_EQ(form->MouseMode(), TPlotMouseMode::Normal);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(area, QPoint(210, 100));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(210, 100));
    EXPECT_EQ(form->PlotRect(), (TPlotRect{110, 20, 410, 225}));
    ExpectView(*form, 2, 4, 0, 100);
    // A change of limits in the record (the modify dialog) starts the view again from them.
    form->Record().XMax = 20;
    form->RecordChanged();
    ExpectView(*form, 0, 20, 0, 100);
    EXPECT_FALSE(form->CanZoomBack());
}

TEST_F(PlotFormTest, zoomingInDrawsTheDetailOfAllTheValues) {
    // 200 periods over the plot's 300 columns: each column holds most of a period, so the line fills
    // a band; zoomed to 2 periods the columns hold a thin curve.
    constexpr int n = 200000;
    TPlotDocument doc = Document();
    doc.Record.Legend = false;
    doc.Record.Lines.resize(1);
    TPlotLine& line = doc.Record.Lines[0];
    line.Color = 1;
    line.Symbol = 0;
    line.X.resize(n);
    line.Y.resize(n);
    for (int i = 0; i < n; ++i) {
        line.X[i] = 10.0 * i / (n - 1);
        line.Y[i] = 50 + 40 * std::sin(2 * M_PI * 20 * line.X[i]);
    }
    auto form = Shown(doc);
    auto meanColumnHeight = [&] {
        const QImage image = form->PlotArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb blue = PlotColor(1).rgb();
        double total = 0;
        for (int x = 110; x < 390; ++x) {
            int top = -1, bottom = -1;
            for (int y = 21; y < 225; ++y)
                if (image.pixel(x, y) == blue) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            total += top < 0 ? 0 : bottom - top + 1;
        }
        return total / 280;
    };
    EXPECT_GT(meanColumnHeight(), 100);
    QTest::mousePress(form->PlotArea(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 20));
    QTest::mouseRelease(form->PlotArea(), Qt::LeftButton, Qt::ShiftModifier, QPoint(103, 225));
    ExpectView(*form, 0, 0.1, 0, 100);
    EXPECT_LT(meanColumnHeight(), 12);
}

TEST_F(PlotFormTest, exportedPictureShowsTheViewWithTicksThatDiffer) {
    auto form = Shown(Document());
    form->FormMouseMove(QPoint(200, 100));
    QTest::mousePress(form->PlotArea(), Qt::LeftButton, Qt::ShiftModifier, QPoint(160, 20));
    QTest::mouseRelease(form->PlotArea(), Qt::LeftButton, Qt::ShiftModifier, QPoint(163, 225));
    ExpectView(*form, 2, 2.1, 0, 100);
    const QString pdf = dir.filePath("view.pdf");
    ASSERT_TRUE(form->ExportTo(pdf, TPlotExportFormat::Pdf));
    const QString text = pdftest::PdfText(pdf);
    // X 2 to 2.1 in five steps: two decimals where the plot's format has one.
    for (const char* label : {"2.00", "2.02", "2.04", "2.06", "2.08", "2.10"})
        EXPECT_TRUE(text.contains(label)) << label << " in " << text.toStdString();
    EXPECT_FALSE(text.contains("10.0")) << text.toStdString();
}

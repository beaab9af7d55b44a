// The diagram window with bitmaps built byte by byte, the metafile message, fitting, saving and printing.
#include "diagramform.h"
#include "printjob.h"
#include "scriptedplatform.h"
#include "shellglobals.h"
#include "tinyfs.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>

using namespace bramoli;

namespace {

// Writes value as size little-endian bytes from offset, lowest byte first. b must already hold
// offset + size bytes, so callers size the array before writing.
void PutLE(QByteArray& b, int offset, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        b[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// A 24-bit bottom-up bitmap file: the top row red, every other row blue.
QByteArray Bitmap(int width, int height) {
    // Each stored row is padded to a multiple of four bytes: for width 5, the 15 colour bytes
    // round up as (15 + 3) / 4 * 4 = 16.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. The zero fill leaves
    // compression, the palette counts and the green channel at zero.
    QByteArray b(54 + rowSize * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // The file size field counts the whole array, headers included: 54 + 16 * 3 = 102 for a 5 by 3
    // picture.
    PutLE(b, 2, static_cast<quint32>(b.size()), 4);
    PutLE(b, 10, 54, 4); // pixel data offset
    PutLE(b, 14, 40, 4); // BITMAPINFOHEADER
    PutLE(b, 18, static_cast<quint32>(width), 4);
    PutLE(b, 22, static_cast<quint32>(height), 4);
    PutLE(b, 26, 1, 2);  // planes
    PutLE(b, 28, 24, 2); // bits per pixel
    PutLE(b, 34, static_cast<quint32>(rowSize * height), 4);
    // Rows are stored bottom first, so stored row height - 1 is the picture's top row, which the
    // tests read as y = 0.
    for (int row = 0; row < height; ++row) {
        const bool top = row == height - 1; // stored bottom row first
        for (int x = 0; x < width; ++x) {
            const int at = 54 + row * rowSize + x * 3; // blue, green, red
            // Each pixel's bytes run blue, green, red: the top row gets red 255 and every other
            // row gets blue 255, with green left at zero by the fill.
            b[at] = static_cast<char>(top ? 0 : 255);
            b[at + 2] = static_cast<char>(top ? 255 : 0);
        }
    }
    return b;
}

// Gives each test a fresh temporary directory; the files written there vanish with it when the
// fixture is destroyed.
class DiagramFormTest : public ::testing::Test {
protected:
    // Returns the full path even when the open failed. The EXPECT only marks the test as failed,
    // and the write then goes nowhere.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(DiagramFormTest, showsABitmapAndIsADiagramWindow) {
    // A 5 by 3 bitmap with 16-byte rows: a red top row above two blue rows.
    const QString path = Write("RUN.BMP", Bitmap(5, 3));
    TDiagramForm form;
    EXPECT_EQ(form.windowTitle(), "Diagram");
    ASSERT_TRUE(form.LoadPicture(path));
    EXPECT_EQ(form.windowTitle(), path);
    EXPECT_EQ(form.FileName(), path);
    EXPECT_EQ(form.Picture().size(), QSize(5, 3));
    // Pixel (0, 0) is the top-left, read from the row stored last, which is red. Pixel (4, 2) is
    // the bottom-right, from the row stored first, which is blue.
    EXPECT_EQ(form.Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(form.Picture().pixelColor(4, 2), QColor(Qt::blue));
    EXPECT_TRUE(form.Message().isEmpty());
    // The accessible name joins "Diagram" with the bare file name, while the caption above holds
    // the full path.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.Image)->text(QAccessible::Name), "Diagram RUN.BMP");
    EXPECT_EQ(form.ScrollBox->widget(), form.Image);
    EXPECT_FALSE(form.Image->pixmap().isNull());

    // Setting kindNone and then activating shows that FormActivate puts the form back to
    // kindDiagram instead of keeping the kind that was set.
    form.SetKind(kindNone);
    form.FormActivate();
    EXPECT_EQ(form.Kind(), kindDiagram);
}

/// A bitmap file with a 40-byte header, a palette of grey levels 0..colors-1 and the given pixel bytes.
QByteArray PalettedBitmap(int width, int height, int bits, int compression, int colors,
                          const QByteArray& pixels) {
    // Pixel data starts after the 54 header bytes and four bytes per palette entry: 2 colours give
    // 62, and 256 give 1078.
    const int offset = 54 + colors * 4;
    QByteArray b(offset, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutLE(b, 2, static_cast<quint32>(offset + pixels.size()), 4);
    PutLE(b, 10, static_cast<quint32>(offset), 4);
    PutLE(b, 14, 40, 4);
    PutLE(b, 18, static_cast<quint32>(width), 4);
    PutLE(b, 22, static_cast<quint32>(height), 4);
    PutLE(b, 26, 1, 2);
    PutLE(b, 28, static_cast<quint32>(bits), 2);
    // In the bitmap format, compression 0 means plain rows and 1 means 8-bit run-length coding.
    // The cases below use both.
    PutLE(b, 30, static_cast<quint32>(compression), 4);
    PutLE(b, 34, static_cast<quint32>(pixels.size()), 4);
    // The colours-used field tells a reader how many palette entries follow the header.
    PutLE(b, 46, static_cast<quint32>(colors), 4);
    // Entry i gets grey i * 255 / (colors - 1) in blue, green and red. With 2 colours that is
    // black then white, and with 256 entry i is grey i. Callers pass at least 2, so the divisor is
    // never zero.
    for (int i = 0; i < colors; ++i)
        for (int c = 0; c < 3; ++c)
            b[54 + i * 4 + c] = static_cast<char>(i * 255 / (colors - 1));
    // The pixel bytes are appended after the palette, matching the offset and size fields written
    // above.
    return b + pixels;
}

// The size check before decoding knows only uncompressed rows: paletted and run-length bitmaps pass it
// and show with their pixels (rows are stored bottom first).
TEST_F(DiagramFormTest, palettedAndRunLengthBitmapsShowTheirPixels) {
    // Each case gives a file name, its bytes, the expected size, one pixel to probe and that
    // pixel's grey level. The pairs share their bytes and probe different rows.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QSize Size;
        QPoint At;
        int Grey;
    } cases[] = {
        {"MONO.BMP",
         PalettedBitmap(8, 2, 1, 0, 2, QByteArray("\xAA\0\0\0\x55\0\0\0", 8)),
         {8, 2},
         {0, 1},
         255},
        {"MONO2.BMP",
         PalettedBitmap(8, 2, 1, 0, 2, QByteArray("\xAA\0\0\0\x55\0\0\0", 8)),
         {8, 2},
         {0, 0},
         0},
        // A run of four of colour 2, end of line, four colours given one by one, end of picture.
        {"RLE8.BMP",
         PalettedBitmap(4, 2, 8, 1, 256, QByteArray("\x04\x02\0\0\0\x04\x01\x02\x03\x04\0\x01", 12)),
         {4, 2},
         {3, 1},
         2},
        {"RLE8TOP.BMP",
         PalettedBitmap(4, 2, 8, 1, 256, QByteArray("\x04\x02\0\0\0\x04\x01\x02\x03\x04\0\x01", 12)),
         {4, 2},
         {3, 0},
         4},
    };
    // Each case gets a new form, so nothing from an earlier load carries over. A refused load
    // prints the form's Message to show the reason.
    for (const auto& c : cases) {
        TDiagramForm form;
        ASSERT_TRUE(form.LoadPicture(Write(c.Name, c.Bytes)))
            << c.Name << " " << form.Message().toStdString();
        EXPECT_EQ(form.Picture().size(), c.Size) << c.Name;
        // The palette holds only greys, so the expected colour has equal red, green and blue.
        EXPECT_EQ(form.Picture().pixelColor(c.At), QColor(c.Grey, c.Grey, c.Grey)) << c.Name;
    }
}

TEST_F(DiagramFormTest, aMetafileOrADamagedBitmapShowsAMessageInsteadOfAPicture) {
    // Each case pairs a file with the text its refusal message must contain.
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Says;
    } cases[] = {
        {"RUN.WMF", QByteArray("\xD7\xCD\xC6\x9A\0\0", 6), "Windows metafile"},
        {"CUT.BMP", Bitmap(8, 8).left(70), "not a readable bitmap"},
        {"TEXT.BMP", "not a picture", "not a readable bitmap"},
        // A header that claims more pixel bytes than 64 bits count.
        {"HUGE.BMP",
         [] {
             // Only the header fields change. The file keeps the small pixel area of the 2 by 2
             // picture, far short of what the header claims.
             QByteArray b = Bitmap(2, 2);
             PutLE(b, 18, 0x7FFFFFFF, 4);
             PutLE(b, 22, 0x7FFFFFFF, 4);
             PutLE(b, 28, 0xFFFF, 2);
             return b;
         }(),
         "not a readable bitmap"},
        {"PIPE.BMP", QByteArray(), "PIPE.BMP is not a regular file"},
    };
    // The pipe takes the PIPE.BMP name before the loop, so that case loads a path that exists but
    // is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("PIPE.BMP")).constData(), 0600), 0);
    for (const auto& c : cases) {
        // A case's file is written only if it is a regular file or does not exist yet. The pipe
        // exists and is not a file, so its path is used as is; opening a pipe for writing would
        // wait for a reader.
        const QString path =
            QFileInfo(dir.filePath(c.Name)).isFile() || !QFileInfo::exists(dir.filePath(c.Name))
                ? Write(c.Name, c.Bytes)
                : dir.filePath(c.Name);
        TDiagramForm form;
        EXPECT_FALSE(form.LoadPicture(path)) << c.Name;
        // A refused load leaves no picture. The message names both the reason and the full path,
        // and the image label shows that same text.
        EXPECT_TRUE(form.Picture().isNull());
        EXPECT_TRUE(form.Message().contains(c.Says)) << form.Message().toStdString();
        EXPECT_TRUE(form.Message().contains(path));
        EXPECT_EQ(form.Image->text(), form.Message());
    }
}

TEST_F(DiagramFormTest, fitsTheClientAreaToAPictureThatFitsOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // FitsWide and FitsHigh say whether the picture plus a two-pixel frame fits the screen that
    // way. Fifty pixels past the screen size forces a miss.
    const struct {
        int Width, Height;
        bool FitsWide, FitsHigh;
    } cases[] = {{40, 30, true, true},
                 {screen.width() + 50, 30, false, true},
                 {40, screen.height() + 50, true, false}};
    for (const auto& c : cases) {
        TDiagramForm form;
        ASSERT_TRUE(form.LoadPicture(Write("FIT.BMP", Bitmap(c.Width, c.Height))));
        // Starting at 300 by 200 shows which side changed, because a side that does not fit keeps
        // its starting size.
        form.resize(300, 200);
        // Placing the form 10 pixels inside the primary screen keeps it on the screen whose
        // geometry the cases were built from.
        form.move(screen.topLeft() + QPoint(10, 10));
        form.show();
        // Waiting for exposure gives the window real geometry before FitToScreen measures it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.FitToScreen();
        // A side that fits becomes the picture size plus 2, so a 40 by 30 picture gives a 42 by 32
        // form.
        EXPECT_EQ(form.width(), c.FitsWide ? c.Width + 2 : 300);
        EXPECT_EQ(form.height(), c.FitsHigh ? c.Height + 2 : 200);
        if (c.FitsWide && c.FitsHigh) {
            // The whole picture shows without scroll bars.
            QCoreApplication::processEvents();
            EXPECT_TRUE(
                form.ScrollBox->viewport()->rect().contains(QRect(QPoint(0, 0), QSize(c.Width, c.Height))));
        }
    }
}

TEST_F(DiagramFormTest, saveAsWritesThePicturesBytesAndReportsFailures) {
    // The scripted platform records the messages shown to the user, so the failed save's text can
    // be checked below.
    ScopedScriptedPlatform platform;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"A.BMP", Bitmap(3, 2)}, {"B.WMF", QByteArray("\xD7\xCD\xC6\x9A meta", 9)}};
    for (const auto& c : cases) {
        TDiagramForm form;
        // LoadPicture's result is ignored because the metafile case returns false; saving must
        // work either way.
        form.LoadPicture(Write(c.Name, c.Bytes));
        const QString target = dir.filePath(QString("COPY_") + c.Name);
        ASSERT_TRUE(form.SavePicture(target));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.Bytes);
    }
    TDiagramForm form;
    form.LoadPicture(Write("C.BMP", Bitmap(2, 2)));
    // The no and dir folders do not exist, so the write fails and the system's error text is
    // appended to the message.
    const QString bad = dir.filePath("no/dir/C.BMP");
    EXPECT_FALSE(form.SavePicture(bad));
    // Exactly one message means the failed save is reported once and the successful saves above
    // reported nothing.
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_EQ(platform.Messages()[0], "Cannot write " + bad + ": No such file or directory");
}

TEST_F(DiagramFormTest, saveAsOnAFullDiskKeepsTheOldPictureAndSaysWhy) {
    // Sets up a small file system named tiny, or skips the test where one cannot be made.
    TINYFS_OR_SKIP(tiny, 64);
    ScopedScriptedPlatform platform;
    TDiagramForm form;
    // 80 rows of 240 bytes plus the 54 header bytes make 19254 bytes, more than any free space
    // left below.
    form.LoadPicture(Write("BIG.BMP", Bitmap(80, 80))); // about 19 KB
    const QString target = QString::fromStdString(tiny.Path("RUN.BMP"));
    const QByteArray old(5000, 'o');
    // Each pass leaves 0, 4096 or 8192 bytes free, so the write fails at its start or partway. In
    // every case the old 5000 bytes must stay whole.
    for (const unsigned long long leave : {0ull, 4096ull, 8192ull}) {
        {
            // The inner block closes the file before the disk is filled, so the old content is
            // fully on disk.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        tiny.Fill(leave);
        EXPECT_FALSE(form.SavePicture(target)) << leave;
        // Unfilling before reading back gives the checks room to work.
        tiny.Unfill();
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), old) << leave;
        // The directory still holds only RUN.BMP, so a failed save leaves no partial or extra file
        // behind.
        EXPECT_EQ(QDir(QString::fromStdString(tiny.Dir())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"RUN.BMP"});
    }
    // There are three messages, one per pass, each carrying the system's full-disk text.
    EXPECT_EQ(platform.Messages(), QStringList(3, "Cannot write " + target + ": No space left on device"));
}

TEST_F(DiagramFormTest, printsAtAboutScreenSizeAndAdvancesByItsHeight) {
    TDiagramForm form;
    ASSERT_TRUE(form.LoadPicture(Write("P.BMP", Bitmap(96, 48))));
    // ThePrinter returns one shared printer, which is set here to write an A4 portrait PDF into
    // the temporary directory.
    QPrinter& printer = ThePrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("d.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    TPrintJob job;
    QString error;
    ASSERT_TRUE(job.Begin(printer, error));
    // The vertical print position before printing. PrintOn must move it down by the picture's
    // printed height.
    const int y = job.PrintY;
    form.PrintOn(job);
    // PrintUnit divided by the screen's logical dots per inch gives print units per screen pixel.
    // If PrintUnit were 600 on a 96 dpi screen, s is 6.25 and the 48-pixel picture advances PrintY
    // by 300.
    const double s = job.PrintUnit / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_EQ(job.PrintY, y + static_cast<int>(std::lround(48 * s)));
    job.End();
    // A non-empty PDF shows that End finished the job and wrote the file.
    EXPECT_GT(QFile(dir.filePath("d.pdf")).size(), 0);
}

} // namespace

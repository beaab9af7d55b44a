// Timing and memory of the view window on large files. Not a test; run by hand:
//   viewform_bench [output file MB, default 430]
// 1. A 200,000-line listing: the view window's open and first screen against QPlainTextEdit::setPlainText
//    of the same text (goal: at most half of it, and under 100 ms).
// 2. A large output file: open and first screen (goal: under 1 s), the memory the process gains while
//    the whole file is indexed and searched to its end (goal: under a fifth of the file's size), and a
//    search through the whole file beside grep -c -F on it (goal: at most 1.5 x its time).
// The files are written to a temporary directory and removed afterwards.
#include "appstate.h"
#include "finddialogs.h"
#include "textview.h"
#include "viewform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

/// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == std::string(field) + ":") {
            in >> value;
            return value;
        }
        in.ignore(4096, '\n');
    }
    return -1;
}

/// Lets VmHWM start again from the present resident size.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

QByteArray ListingLine(qint64 i) {
    return "  " + QByteArray::number(i).rightJustified(9) +
           "  CONST X = 1.000E+00  * a line of a long engine listing ......\r\n";
}

/// Writes numbered listing lines until the file has at least bytes; returns the line count.
qint64 WriteListing(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QByteArray block;
    qint64 lines = 0;
    qint64 written = 0;
    while (written + block.size() < bytes) {
        block += ListingLine(++lines);
        if (block.size() >= (4 << 20)) {
            written += file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return lines;
}

double Ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

/// Opens the file in the shown view window and paints the first screen; the time taken in ms.
double OpenAndPaint(bramoli::TViewForm& form, const QString& path) {
    form.resize(600, 400);
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    QElapsedTimer t;
    t.start();
    form.Open(path);
    form.repaint();
    return Ms(t);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bramoli::TAppState state;
    const qint64 outputMb = argc > 1 ? std::atoll(argv[1]) : 430;
    QTemporaryDir dir;
    bool ok = true;

    // 1. The listing, side by side.
    const QString listing = dir.filePath("RUN.LST");
    QFile f(listing);
    qint64 lines = 0;
    if (f.open(QIODevice::WriteOnly)) {
        QByteArray bytes;
        for (lines = 1; lines <= 200000; ++lines)
            bytes += ListingLine(lines);
        f.write(bytes);
        f.close();
        --lines;
    }
    double plain = 0;
    double plainLoad = 0;
    {
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(600, 400);
        edit.show();
        (void)QTest::qWaitForWindowExposed(&edit);
        QElapsedTimer t;
        t.start();
        QFile in(listing);
        in.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(in.readAll());
        const double read = Ms(t);
        t.start();
        edit.setPlainText(text);
        edit.repaint();
        plain = Ms(t);
        plainLoad = read + plain;
    }
    double view = 0;
    {
        bramoli::TViewForm form;
        view = OpenAndPaint(form, listing);
        form.Viewer->WaitUntilIndexed();
        ok = ok && form.Viewer->LineCount() == lines;
    }
    std::printf("%lld-line listing (%lld bytes)\n", static_cast<long long>(lines),
                static_cast<long long>(QFileInfo(listing).size()));
    std::printf(
        "  QPlainTextEdit setPlainText + first paint: %8.1f ms (with reading and decoding: %.1f ms)\n", plain,
        plainLoad);
    std::printf("  view window open + first paint:            %8.1f ms\n", view);
    std::printf("  ratio: %.3f (goal <= 0.5), under 100 ms: %s\n", view / plain, view < 100 ? "yes" : "no");
    ok = ok && view <= 0.5 * plain;

    // 2. The large output file.
    const QString output = dir.filePath("RUN.O01");
    const qint64 outLines = WriteListing(output, outputMb << 20);
    const qint64 size = QFileInfo(output).size();
    ResetPeak();
    const long before = StatusKiB("VmRSS");
    {
        bramoli::TViewForm form;
        QElapsedTimer t;
        t.start();
        const double open = OpenAndPaint(form, output);
        const long afterOpen = StatusKiB("VmRSS");
        const bool stillIndexing = form.Viewer->Indexing();
        form.Viewer->WaitUntilIndexed();
        const double indexed = Ms(t);
        const long afterIndex = StatusKiB("VmRSS");
        // A search that finds nothing reads every line: the best of three, beside the best of three
        // runs of grep -c -F on the same file (with -i beside a search without regard to case).
        const auto best = [](int runs, const std::function<double()>& run) {
            double fastest = 1e300;
            for (int i = 0; i < runs; ++i)
                fastest = std::min(fastest, run());
            return fastest;
        };
        const auto grep = [&](const char* options) {
            return best(3, [&] {
                QElapsedTimer g;
                g.start();
                QProcess::execute("grep", {options, "NOT IN THE FILE", output});
                return Ms(g);
            });
        };
        const auto search = [&](bool matchCase) {
            form.FindDialog->SetFindText("NOT IN THE FILE");
            form.FindDialog->SetMatchCase(matchCase);
            return best(3, [&] {
                QElapsedTimer timer;
                timer.start();
                form.Find(form.FindDialog);
                return Ms(timer);
            });
        };
        const double find = search(true);
        const double grepCount = grep("-cF");
        const double findAnyCase = search(false);
        const double grepAnyCase = grep("-cFi");
        t.start();
        form.Viewer->GoToLine(outLines - 1);
        form.repaint();
        const double last = Ms(t);
        const long peak = StatusKiB("VmHWM");
        const double gained = static_cast<double>(peak - before) * 1024.0;
        std::printf("%lld MB output file (%lld lines)\n", static_cast<long long>(size >> 20),
                    static_cast<long long>(outLines));
        std::printf("  open + first paint:       %8.1f ms (index still growing: %s; goal < 1000 ms)\n", open,
                    stillIndexing ? "yes" : "no");
        std::printf("  whole file indexed after: %8.1f ms\n", indexed);
        std::printf("  search through all lines: %8.1f ms, grep -c -F %.1f ms: %.2f x (goal <= 1.5)\n", find,
                    grepCount, find / grepCount);
        std::printf("  without regard to case:   %8.1f ms, grep -c -F -i %.1f ms: %.2f x\n", findAnyCase,
                    grepAnyCase, findAnyCase / grepAnyCase);
        std::printf(
            "  go to the last line:      %8.1f ms (%s)\n", last,
            form.Viewer->LineText(outLines - 1).startsWith(QString::number(outLines).rightJustified(11))
                ? "shown"
                : "WRONG LINE");
        std::printf("  resident memory: %ld KiB before, %ld after open, %ld indexed, peak %ld\n", before,
                    afterOpen, afterIndex, peak);
        std::printf("  peak gain %.1f MB = %.4f x the file (goal < 0.2)\n", gained / 1048576.0,
                    gained / static_cast<double>(size));
        ok = ok && open < 1000 && gained < 0.2 * static_cast<double>(size) &&
             form.Viewer->LineCount() == outLines;
    }
    std::printf("%s\n", ok ? "all goals met" : "GOALS MISSED");
    return ok ? 0 : 1;
}

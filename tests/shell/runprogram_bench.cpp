// Timing of RunProgramOK against plain process starts: N runs of a program that exits at once, each
// way. Not a test; run by hand: runprogram_bench [N] [program].
#include "appstate.h"
#include "qtplatform.h"
#include "runprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bramoli::QtPlatform qtPlatform;
    bramoli::SetDefaultPlatform(&qtPlatform);
    bramoli::TAppState state;
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/bin/true");

    // Alternating blocks of 100, so that a change in the machine's load hits both ways alike.
    qint64 plain = 0;
    qint64 waited = 0;
    int failed = 0;
    QElapsedTimer t;
    for (int done = 0; done < n; done += 100) {
        const int block = std::min(100, n - done);
        t.start();
        for (int i = 0; i < block; ++i) {
            QProcess p;
            p.start(program, {});
            p.waitForFinished(-1);
        }
        plain += t.elapsed();
        t.start();
        for (int i = 0; i < block; ++i)
            if (!bramoli::RunProgramOK(program))
                ++failed;
        waited += t.elapsed();
    }

    std::printf("%d runs of %s\n", n, qPrintable(program));
    std::printf("  QProcess start + waitForFinished: %lld ms (%.2f ms per run)\n",
                static_cast<long long>(plain), static_cast<double>(plain) / n);
    std::printf("  RunProgramOK:                     %lld ms (%.2f ms per run), %d failed\n",
                static_cast<long long>(waited), static_cast<double>(waited) / n, failed);
    std::printf("  ratio: %.2f\n",
                plain > 0 ? static_cast<double>(waited) / static_cast<double>(plain) : 0.0);
    return failed == 0 ? 0 : 1;
}

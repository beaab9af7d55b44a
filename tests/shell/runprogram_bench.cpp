// Timing of RunProgramOK against plain process starts: N runs of a program that exits at once, each
// way. Not a test; run by hand: runprogram_bench [N] [program].
#include "runprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/bin/true");

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        QProcess p;
        p.start(program, {});
        p.waitForFinished(-1);
    }
    const qint64 plain = t.elapsed();

    t.restart();
    int failed = 0;
    for (int i = 0; i < n; ++i)
        if (!bramoli::RunProgramOK(program))
            ++failed;
    const qint64 waited = t.elapsed();

    std::printf("%d runs of %s\n", n, qPrintable(program));
    std::printf("  QProcess start + waitForFinished: %lld ms (%.2f ms per run)\n", static_cast<long long>(plain),
                static_cast<double>(plain) / n);
    std::printf("  RunProgramOK:                     %lld ms (%.2f ms per run), %d failed\n",
                static_cast<long long>(waited), static_cast<double>(waited) / n, failed);
    std::printf("  ratio: %.2f\n", plain > 0 ? static_cast<double>(waited) / static_cast<double>(plain) : 0.0);
    return failed == 0 ? 0 : 1;
}

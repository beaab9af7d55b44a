/*
 * Turns plain numbers into the progress texts of table runs. RunTimeText formats its time through
 * DurationText, so the time left and other durations read alike.
 */
#include "runtexts.h"

namespace bramoli {

QString DurationText(qint64 ms) {
    // Rounds up to whole seconds: 1 to 1000 ms read 0:01 and 1001 ms reads 0:02, while zero and
    // negative times read 0:00.
    const qint64 seconds = ms <= 0 ? 0 : (ms + 999) / 1000;
    // Example: 3723000 ms is 3723 s, giving h 1, m 2, s 3 and so 1:02:03; without hours the
    // minutes are left unpadded, as in 0:42.
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return h > 0 ? QString::number(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s)
                 : QString::number(m) + QLatin1Char(':') + two(s);
}

QString RunCountsText(int done, int running, int failed, int total) {
    QString counts = QStringLiteral("Runs done: %1 of %2, running: %3").arg(done).arg(total).arg(running);
    if (failed > 0)
        counts += QStringLiteral(", failed: %1").arg(failed);
    return counts;
}

QString RunTimeText(qint64 msLeft) {
    return msLeft < 0 ? QStringLiteral("Estimating the time left...")
                      : QStringLiteral("About %1 left").arg(DurationText(msLeft));
}

// A negative code comes from a crash or a kill; see RunProgramOK's exitCode.
QString RunFailedText(int run, int exitCode) {
    return exitCode < 0
               ? QStringLiteral("Run %1 failed: the engine crashed").arg(run)
               : QStringLiteral("Run %1 failed: the engine ended with code %2").arg(run).arg(exitCode);
}

} // namespace bramoli

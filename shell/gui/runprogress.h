// The progress window of table runs that go on several at a time: how many runs are done, running and
// failed, and about how long the rest will take. It shows without taking the keyboard from the window
// the user works in.
#pragma once

#include <QDialog>

class QLabel;

namespace bramoli {

/// "0:42", "12:05", "1:02:03" for a number of milliseconds (rounded up to whole seconds).
QString DurationText(qint64 ms);

/// "Runs done: 3 of 10, running: 2" and ", failed: 1" when runs failed.
QString RunCountsText(int done, int running, int failed, int total);

/// "About 1:05 left", or "Estimating the time left..." for msLeft below 0.
QString RunTimeText(qint64 msLeft);

/// Why a run failed: "Run 3 failed: the engine ended with code 7", or "... the engine crashed" for an
/// exit code below 0.
QString RunFailedText(int run, int exitCode);

class TRunProgress : public QDialog {
    Q_OBJECT
public:
    explicit TRunProgress(QWidget* parent = nullptr);

    /// Shows the counts; msLeft below 0 means no estimate yet.
    void Update(int done, int running, int failed, int total, qint64 msLeft);

    QLabel* CountsL;
    QLabel* TimeL;
};

} // namespace bramoli

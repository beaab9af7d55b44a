// The progress window of table runs that go on several at a time: how many runs are done, running and
// failed, and about how long the rest will take. It shows without taking the keyboard from the window
// the user works in.
#pragma once

#include "runtexts.h"

#include <QDialog>

class QLabel;

namespace bramoli {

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

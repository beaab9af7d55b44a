// The small "Please wait" window shown while a print job runs.
#pragma once

#include <QDialog>

class QLabel;

namespace bramoli {

class TPrintProgress : public QDialog {
    Q_OBJECT
public:
    explicit TPrintProgress(QWidget* parent = nullptr);

    /// Shows the window centred on the screen and paints it at once (the job blocks the event loop).
    void ShowNow();

    QLabel* ProgressL;
};

} // namespace bramoli

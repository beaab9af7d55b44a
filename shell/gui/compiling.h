// TCompiling, the small progress window ("Reading line 120", "KALMOS Run 3") that the form reader and the
// table runs show while they work. Borderless, on top, centred on the screen; it takes no keyboard or
// mouse input and hides itself when it loses the activation.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QFrame;
class QLabel;

namespace bramoli {

class TCompiling : public QDialog {
    Q_OBJECT
public:
    explicit TCompiling(QWidget* parent = nullptr);

    /// Shows progress, at most every 100 ms (calls in between change nothing): "Loading... " for 0,
    /// "KALMOS Run " and |n| for n < 0, "Reading line " and n for n > 0.
    void Update(int n);

    /// Refreshes both labels; the next Update shows at once.
    void FormActivate();
    /// Hides the window.
    void FormDeactivate();

    /// Milliseconds on the monotonic clock at the last update (0: none since the last activation).
    int64_t LastUpdate() const { return lastUpdate_; }

    QFrame* Panel1;
    QFrame* Bevel1;
    QLabel* label1;
    QLabel* LineL;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Removes keyboard and mouse events already posted to the window and its labels.
    void DropPendingInput();

    int64_t lastUpdate_ = 0;
};

} // namespace bramoli

// The Line, Symbol and Color pickers of the plot dialogs: a white preview box with a black frame and a
// pair of arrow buttons. The down arrow selects the next index, the up arrow the previous one, both
// wrapping around (line styles 0..3, symbols and colours 0..15). The Up and Down keys do the same while
// the preview has the focus.
#pragma once

#include <QWidget>

class QToolButton;

namespace bramoli {

class TStylePreview;

class TStylePicker : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Line, Symbol, Color };

    explicit TStylePicker(Kind kind, QWidget* parent = nullptr);

    Kind PickerKind() const { return kind_; }
    int Index() const { return index_; }
    /// Sets the index (taken modulo the number of choices) and repaints the preview.
    void SetIndex(int index);
    /// The number of choices: 4 for lines, 16 for symbols and colours.
    int Count() const;

    /// The arrow buttons, for tests and for the dialogs' object names.
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    QWidget* Preview() const;

    /// Selects the next index (down arrow) or the previous one (up arrow).
    void StepNext();
    void StepPrevious();

signals:
    void IndexChanged(int index);

private:
    Kind kind_;
    int index_ = 0;
    TStylePreview* preview_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

} // namespace bramoli

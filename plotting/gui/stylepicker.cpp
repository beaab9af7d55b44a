/*
 * The picker pairs a painted preview with two auto-repeating arrow buttons. The buttons and the
 * preview's Up and Down keys all go through StepNext or StepPrevious to SetIndex, which wraps the
 * index, repaints the preview and emits IndexChanged only when the index really changes. The
 * preview keeps no state of its own: at each paint it reads the picker's kind and index and draws
 * a colour fill, the word "None", a centred symbol or a horizontal stroke.
 */
#include "stylepicker.h"

#include "plotpainter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace bramoli {

// The preview box: white, framed in black, showing the picker's present choice.
class TStylePreview : public QWidget {
public:
    explicit TStylePreview(TStylePicker& picker) : QWidget(&picker), picker_(picker) {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(48, 21);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Shrunk by one pixel so that the right and bottom edges of the 1-pixel frame fall inside
        // the widget.
        const QRect box = rect().adjusted(0, 0, -1, -1);
        const int index = picker_.Index();
        const bool colorBox = picker_.PickerKind() == TStylePicker::Kind::Color;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colorBox ? PlotColor(index) : QColor(Qt::white));
        p.drawRect(box);
        if (colorBox)
            return;
        // Index 0 of a line or symbol picker means no line or no symbol, so it is shown as text
        // rather than drawn.
        if (index == 0) {
            // Top-left corner of the text at (5, 2).
            p.drawText(QRect(5, 2, width() - 6, height() - 3), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("None"));
            return;
        }
        const int mid = height() / 2;
        if (picker_.PickerKind() == TStylePicker::Kind::Symbol) {
            p.setPen(PlotPen(1, Qt::black, 1));
            DrawPlotSymbol(p, SymbolShape(index), width() / 2, mid, Qt::black, 1);
            return;
        }
        // Index 2 is the thick solid line, index 3 the dashed one, and index 1 the plain thin
        // line.
        QPen pen(Qt::black, index == 2 ? 2 : 1);
        pen.setCapStyle(Qt::FlatCap);
        // Qt measures dash patterns in pen widths, so dividing by the width keeps the lengths in
        // pixels.
        if (index == 3)
            pen.setDashPattern({5.0 / pen.widthF(), 5.0 / pen.widthF()}); // 5-pixel dashes every 10 pixels
        p.setPen(pen);
        // The stroke stops 5 pixels short of each side of the box.
        p.drawLine(5, mid, width() - 1 - 5, mid);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Down)
            picker_.StepNext();
        else if (e->key() == Qt::Key_Up)
            picker_.StepPrevious();
        else
            QWidget::keyPressEvent(e);
    }

private:
    TStylePicker& picker_;
};

TStylePicker::TStylePicker(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    preview_ = new TStylePreview(*this);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        // With no focus on the buttons, clicking an arrow leaves the focus on the preview, so the
        // keys keep working.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(preview_, 1);
    row->addLayout(arrows);
    // Focusing the picker gives the focus to the preview, which is the part that handles the keys.
    setFocusProxy(preview_);
    connect(up_, &QToolButton::clicked, this, &TStylePicker::StepPrevious);
    connect(down_, &QToolButton::clicked, this, &TStylePicker::StepNext);
}

int TStylePicker::Count() const {
    return kind_ == Kind::Line ? 4 : 16;
}

QWidget* TStylePicker::Preview() const {
    return preview_;
}

void TStylePicker::SetIndex(int index) {
    const int n = Count();
    // Wraps negative values as well. For a line picker (n = 4), -1 gives ((-1 % 4) + 4) % 4 = 3,
    // and 4 gives 0.
    const int wrapped = ((index % n) + n) % n;
    // An unchanged index is neither repainted nor signalled; for example, SetIndex(16) on a symbol
    // picker at 0 does nothing.
    if (wrapped == index_)
        return;
    index_ = wrapped;
    preview_->update();
    emit IndexChanged(index_);
}

void TStylePicker::StepNext() {
    SetIndex(index_ + 1);
}

void TStylePicker::StepPrevious() {
    SetIndex(index_ - 1);
}

} // namespace bramoli

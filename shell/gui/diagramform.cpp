/*
 * A document window that shows a diagram picture. LoadPicture reads the file's bytes, keeps them,
 * and decodes them into picture_; when that fails, the label shows a message in place of the
 * picture. FitToScreen sizes the window to the picture, SavePicture writes the kept bytes back
 * unchanged, and PrintOn scales the picture from screen pixels to print units.
 */
#include "diagramform.h"

#include "diagrampicture.h"
#include "paths.h"
#include "platform.h"
#include "printjob.h"
#include "qtconv.h"
#include "shellglobals.h"
#include "textio.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace bramoli {

TDiagramForm::TDiagramForm(QWidget* parent) : TDocumentWindow(kindDiagram, parent) {
    // The kind is set at creation too, so a window that was never activated still counts as a diagram.
    setWindowTitle(QStringLiteral("Diagram"));
    ScrollBox = new QScrollArea(this);
    // A one-pixel frame: a client area of picture size + 2 shows the whole picture without scroll bars.
    ScrollBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    ScrollBox->setLineWidth(1);
    ScrollBox->setWidgetResizable(false);
    // Small pictures get small windows: no minimum from the scroll bars.
    ScrollBox->setMinimumSize(1, 1);
    // Word wrap lets a message shown in place of the picture wrap within the label's fixed width
    // of 360.
    Image = new QLabel;
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->setWordWrap(true);
    ScrollBox->setWidget(Image);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
}

void TDiagramForm::FormActivate() {
    SetKind(kindDiagram);
}

QString TDiagramForm::Message() const {
    return picture_.isNull() ? Image->text() : QString();
}

bool TDiagramForm::LoadPicture(const QString& path) {
    SetFileName(path);
    setWindowTitle(path);
    // Everything from an earlier load is cleared first, so a failed load never leaves the old
    // picture or its bytes behind.
    picture_ = QImage();
    bytes_.clear();
    Image->clear();
    Image->setAccessibleName(QString());

    // The bounded reader: a regular file only, so a FIFO or device of the name never blocks the window.
    std::string bytes, why;
    if (!ReadWholeFile(ToStd(path), bytes, why)) {
        Image->setText(QStringLiteral("The diagram ") + path + QStringLiteral(" cannot be read: ") +
                       FromStd(why));
    } else {
        bytes_ = QByteArray::fromStdString(bytes);
        // A .WMF file is read but never decoded; only a message is shown, and bytes_ still holds
        // the data for SavePicture.
        if (ExtensionKey(ToStd(path)) == ".WMF") {
            Image->setText(
                QStringLiteral("The diagram ") + path +
                QStringLiteral(" is a Windows metafile (.WMF), which this program cannot draw on this "
                               "system. Save the diagram as a bitmap (.BMP) beside the deck to see "
                               "it here."));
        } else if (picture_ = DecodeDiagramBitmap(bytes_); picture_.isNull()) {
            Image->setText(QStringLiteral("The diagram ") + path +
                           QStringLiteral(" is not a readable bitmap (.BMP) picture."));
        }
    }
    if (picture_.isNull()) {
        Image->setMargin(8);
        // The message label gets a fixed width with a margin, so long text wraps and adjustSize
        // takes only its height from the text.
        Image->setFixedWidth(360);
        Image->adjustSize();
        return false;
    }
    Image->setMargin(0);
    // Setting the minimum to 0 and the maximum to the largest size undoes the fixed width left by
    // an earlier failed load.
    Image->setMinimumWidth(0);
    Image->setMaximumWidth(QWIDGETSIZE_MAX);
    Image->setPixmap(QPixmap::fromImage(picture_));
    // A screen reader says what the picture is; a message in its place reads as its text.
    Image->setAccessibleName(QStringLiteral("Diagram ") + FromStd(FileNamePart(ToStd(path))));
    Image->adjustSize();
    return true;
}

void TDiagramForm::FitToScreen() {
    if (picture_.isNull())
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QRect area = screen->geometry();
    QSize client = size();
    // Each dimension is fitted only if the picture fits on the screen from the window's origin;
    // otherwise that dimension keeps its current size. For example, at x 100 on a 1920-wide
    // screen, a 1000-pixel picture gives 1100 < 1920, so the width becomes 1002.
    if (origin.x() - area.left() + picture_.width() < area.width())
        client.setWidth(picture_.width() + 2);
    if (origin.y() - area.top() + picture_.height() < area.height())
        client.setHeight(picture_.height() + 2);
    const QSize delta = client - size();
    // Inside an MDI area the frame is resized by the same difference, because its title bar and
    // borders sit outside the client area.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->resize(frame->size() + delta);
    else
        resize(client);
}

bool TDiagramForm::SavePicture(const QString& path) {
    std::string error;
    // Writes the bytes exactly as they were read, not a re-encoding of picture_; after a failed
    // read, bytes_ is empty.
    const bool ok = WriteFileAtomically(ToStd(path), bytes_.toStdString(), error);
    if (!ok)
        ShowMsg(FromStd(error), MsgKind::Error, true);
    return ok;
}

void TDiagramForm::PrintOn(TPrintJob& job) {
    if (!job.Canvas())
        return;
    if (picture_.isNull()) {
        // Without a picture, the message line is printed in its place.
        job.TextOut(job.PrintLeft, job.PrintY, Message());
        job.NewLine(job.PrintLineHeight);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ppi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Picture pixels are scaled by PrintUnit / ppi; for example, PrintUnit 600 at 96 ppi gives
    // 6.25, so a 200-pixel-wide picture prints 1250 units wide.
    const double s = job.PrintUnit / ppi;
    const int w = static_cast<int>(std::lround(picture_.width() * s));
    const int h = static_cast<int>(std::lround(picture_.height() * s));
    job.Canvas()->drawImage(QRect(job.PrintLeft, job.PrintY, w, h), picture_);
    job.NewLine(h);
}

} // namespace bramoli

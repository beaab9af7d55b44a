// TmyImage: pictures of a form, the pictures that start a link application, and images whose areas
// lead to tabs, programs and documents.
#include "cmdline.h"
#include "formcontrols.h"
#include "formtext.h"
#include "paths.h"
#include "qtconv.h"
#include "runprogram.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace bramoli {

namespace {

/// The picture of a text: blue italics at (5, 5) on white, in the application's default font.
QImage TextImage(const std::string& text, PictureSize size) {
    // The size is at least 1 by 1, so a zero size still gives a valid image; the baseline is 5 +
    // ascent, so the glyphs' tops sit at y = 5.
    QImage image(std::max(size.Width, 1), std::max(size.Height, 1), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = QApplication::font();
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::blue);
    painter.drawText(5, 5 + QFontMetrics(font).ascent(), DocText(text));
    return image;
}

/// The area's rectangle: left and top inside, right and bottom outside.
QRect AreaRect(const ImageArea& area) {
    // With Left 10 and Right 30 the rectangle's width is 20, covering x 10 to 29, so a point at x
    // = 30 is outside.
    return QRect(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
}

} // namespace

TmyImage::TmyImage(TFormHost& host, int element, QWidget* parent)
    : QLabel(parent), Element(element), host_(host) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The element is looked up with at(), so an Element out of range throws; an element without a
    // picture stays an empty label.
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    if (!e.Picture)
        return;
    const TPictureData& picture = *e.Picture;
    const QImage image = picture.TextPicture ? TextImage(picture.Text, picture.Size)
                                             : QImage(FromStd(ResolveCase(Unquote(picture.FileName))));
    QPixmap pixmap = QPixmap::fromImage(image);
    if (picture.Transparent && !image.isNull()) {
        // The colour of the bottom-left pixel lets the form show through.
        const QRgb corner = image.pixel(0, image.height() - 1);
        pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(corner, Qt::MaskInColor)));
    }
    setPixmap(pixmap);

    if (e.Kind == ElementKind::AppLinkPicture) {
        // The Tab focus lets keyPressEvent start the link with Enter or Space.
        setCursor(Qt::PointingHandCursor);
        setToolTip(DocText(picture.Argument));
        setFocusPolicy(Qt::TabFocus);
    } else if (picture.IsImage) {
        // Tracking only with areas: mouseMoveEvent without a button pressed reaches only images
        // that have links.
        setMouseTracking(!picture.Areas.empty());
        // Its links are reached with the keys too: Left and Right pick one, Enter follows it.
        if (!picture.Areas.empty())
            setFocusPolicy(Qt::TabFocus);
        if (picture.HasHint)
            setToolTip(DocText(picture.Hint));
    }
}

void TmyImage::StartBrowser() {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    if (!e.Picture)
        return;
    // Link numbers outside 1 to 4 become 0, which makes StartLinkCommand run the argument itself
    // as a command line.
    const int link = e.Picture->LinkNumber >= 1 && e.Picture->LinkNumber <= 4 ? e.Picture->LinkNumber : 0;
    StartLinkCommand(link, e.Picture->Argument);
}

void TmyImage::HandleHRef(QPoint position) {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    if (!e.Picture)
        return;
    // The first area containing the point wins, so overlapping areas are decided by their order; a
    // point in no area does nothing.
    for (const ImageArea& area : e.Picture->Areas) {
        if (!AreaRect(area).contains(position))
            continue;
        const std::string& target = area.Target;
        if (!target.empty() && target.front() == '#') {
            // The tab name after '#' is upper-cased, so "#results" asks for "RESULTS"; if no such
            // tab exists, the click does nothing.
            host_.SwitchToTab(UpperCase(target.substr(1)));
            return;
        }
        std::string path;
        if (DerivedFileExists(Unquote(target))) {
            path = ResolveCase(Unquote(target));
        } else {
            const auto located = BrowseForMissingFile(QStringLiteral("File ") + FromStd(target) +
                                                          QStringLiteral(" was not found.  Do you want to "
                                                                         "browse to locate this file?"),
                                                      target);
            // Declining or cancelling the browse dialog runs nothing.
            if (!located)
                return;
            path = Unquote(*located);
        }
        // Absolute, so the desktop's handler gets a full file address.
        RunProgramOK(FromStd(QuoteIfNeeded(ToStd(QFileInfo(FromStd(path)).absoluteFilePath()))));
        return;
    }
}

void TmyImage::MouseMove(QPoint position, bool controlDown) {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    if (!e.Picture || e.Picture->Areas.empty())
        return;
    // The cursor is reset first, so leaving every area restores the arrow; outside all areas the
    // tooltip and LastHint stay as they were.
    setCursor(Qt::ArrowCursor);
    for (const ImageArea& area : e.Picture->Areas) {
        const QRect rect = AreaRect(area);
        if (!rect.contains(position))
            continue;
        const QString hint = DocText(area.Hint);
        setToolTip(hint);
        // The tip is shown again only when the hint changes, so moving inside one area does not
        // make it reappear.
        if (hint != LastHint)
            QToolTip::showText(mapToGlobal(position), hint, this);
        setCursor(Qt::PointingHandCursor);
        LastHint = hint;
        // Without Ctrl nothing is cleared, so the outline drawn last stays on the picture.
        if (controlDown && rect != LastOutline) {
            // The old outline goes with the repaint; the new one is drawn over the picture.
            update(LastOutline.adjusted(-1, -1, 1, 1));
            LastOutline = rect;
            update(LastOutline.adjusted(-1, -1, 1, 1));
        }
        return;
    }
}

void TmyImage::mousePressEvent(QMouseEvent* event) {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    // Only left clicks on an element with a picture act; all other clicks keep the label's
    // behaviour.
    if (event->button() != Qt::LeftButton || !e.Picture) {
        QLabel::mousePressEvent(event);
        return;
    }
    if (e.Kind == ElementKind::AppLinkPicture)
        StartBrowser();
    else if (!e.Picture->Areas.empty())
        HandleHRef(event->position().toPoint());
}

void TmyImage::keyPressEvent(QKeyEvent* event) {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    const int key = event->key();
    // A key with any modifier, such as Shift+Right, goes to the label unhandled.
    if (!e.Picture || event->modifiers() != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    const std::vector<ImageArea>& areas = e.Picture->Areas;
    const int n = static_cast<int>(areas.size());
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && n > 0) {
        // Picking wraps around: with 3 areas and KeyArea 2, Right gives (2 + 1) % 3 = 0 and Left
        // gives (2 + 2) % 3 = 1; with none picked, Right takes the first area and Left the last.
        if (KeyArea < 0 || KeyArea >= n)
            KeyArea = key == Qt::Key_Right ? 0 : n - 1;
        else
            KeyArea = (KeyArea + (key == Qt::Key_Right ? 1 : n - 1)) % n;
        const ImageArea& area = areas[static_cast<std::size_t>(KeyArea)];
        // Keys set LastOutline directly, so the picked area is outlined without Ctrl; the whole
        // label is repainted because the old outline's place is not kept.
        LastOutline = AreaRect(area);
        LastHint = DocText(area.Hint);
        setToolTip(LastHint);
        QToolTip::showText(mapToGlobal(LastOutline.center()), LastHint, this);
        setAccessibleDescription(LastHint);
        update();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (e.Kind == ElementKind::AppLinkPicture)
            StartBrowser();
        else if (KeyArea >= 0 && KeyArea < n)
            HandleHRef(AreaRect(areas[static_cast<std::size_t>(KeyArea)]).center());
        return;
    }
    QLabel::keyPressEvent(event);
}

void TmyImage::mouseMoveEvent(QMouseEvent* event) {
    // The queried keyboard state is added, so Ctrl counts even when the event's own modifiers lack
    // it.
    const bool control =
        (event->modifiers() | QGuiApplication::queryKeyboardModifiers()) & Qt::ControlModifier;
    MouseMove(event->position().toPoint(), control);
    QLabel::mouseMoveEvent(event);
}

void TmyImage::paintEvent(QPaintEvent* event) {
    // The picture is painted first so the outline lies over it.
    QLabel::paintEvent(event);
    if (LastOutline.isEmpty())
        return;
    // Drawn by inverting what is below it, so the outline shows on any picture.
    QPainter painter(this);
    // XOR with white inverts the pixels under the pen.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one so its right and bottom lines fall on the area's last pixels:
    // an area from 10 to 29 gets lines at x 10 and 29.
    painter.drawRect(LastOutline.adjusted(0, 0, -1, -1));
}

} // namespace bramoli

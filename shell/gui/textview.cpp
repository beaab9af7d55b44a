/*
 * Shows a text file of any size, one that may still be growing, read-only through a TLineIndex,
 * and paints only the visible lines. The index builds in the background. A 50 ms timer runs
 * IndexTick, which widens the scroll ranges and reports progress until the index is finished. The
 * TFileWatch's Changed signal runs CheckFile, which grows, reopens or drops the index as the file
 * grows, is replaced or is removed. Positions are TTextPos line and column pairs in decoded
 * characters: cursor_ and anchor_ bound the selection, and desiredX_ keeps the horizontal place
 * for vertical moves. following_ keeps the view at the end of the file as it grows, and Find
 * searches on a worker thread while a local event loop keeps painting.
 */
#include "textview.h"

#include "filewatch.h"
#include "platform.h"
#include "qtconv.h"
#include "textfile.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <thread>

namespace bramoli {

namespace {

// Each line is decoded on its own: valid UTF-8 as such, anything else as Windows-1252, so one odd
// byte changes only its own line.
QString DecodeLine(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = DecodeText(bytes, TextEncoding::Windows1252);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Tests 8 bytes at a time: the mask holds the top bit of each of the eight bytes, so a nonzero AND
// means one of them is 0x80 or above. memcpy avoids an unaligned read; the last 0 to 7 bytes are
// tested one by one.
bool IsAscii(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, s.data() + i, 8);
        if (chunk & 0x8080808080808080ULL)
            return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// Case mapping of ASCII letters only, the same in every locale; any other byte passes unchanged.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The first place at or after from where c or its other letter case occurs, or npos.
std::size_t FindEitherCase(std::string_view s, char c, std::size_t from, std::size_t last) {
    if (from >= last)
        return std::string_view::npos;
    const char lower = AsciiLower(c);
    const char upper = AsciiUpper(c);
    // The lower-case hit bounds the search for the upper case, so the earlier of the two is
    // returned. For s "xAya", c 'a', from 0 and last 4: lower is found at 3, upper is searched in
    // [0,3) and found at 1, and 1 is returned.
    const void* a = std::memchr(s.data() + from, lower, last - from);
    const std::size_t end = a ? static_cast<std::size_t>(static_cast<const char*>(a) - s.data()) : last;
    // For a byte that is not a letter both cases are the same, so one memchr is enough.
    const void* b = lower == upper ? nullptr : std::memchr(s.data() + from, upper, end - from);
    if (b)
        return static_cast<std::size_t>(static_cast<const char*>(b) - s.data());
    return a ? end : std::string_view::npos;
}

// In the ASCII path only digits and ASCII letters count as word characters; an underscore ends a
// word.
bool AsciiWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// The searches of Find on one line: bytes compared directly where line and search text are ASCII (the
/// common case in engine output), the decoded line otherwise.
class TLineSearch {
public:
    TLineSearch(const QString& what, bool matchCase, bool wholeWord)
        : what_(what), matchCase_(matchCase), wholeWord_(wholeWord) {
        // ascii_ is set only when every UTF-16 unit is below 0x80; only then are the bytes
        // compared directly.
        ascii_ = std::all_of(what.begin(), what.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii_)
            bytes_ = what.toStdString();
    }

    /// What a line's raw bytes hold when the line can match; nullopt when any line can (a letter of
    /// what that folds to an ASCII letter, such as the Kelvin sign, matches in pure ASCII lines).
    std::optional<TLineFilter> Filter() const {
        TLineFilter filter;
        if (ascii_) {
            filter.Needle = bytes_;
            filter.IgnoreAsciiCase = !matchCase_;
            // Without regard to case, non-ASCII letters may fold to the ASCII ones searched for.
            filter.NonAsciiLines = !matchCase_;
            return filter;
        }
        // A non-ASCII letter matches only a non-ASCII letter, unless it folds to an ASCII one.
        if (!matchCase_)
            for (QChar c : what_)
                if (c.unicode() >= 0x80 && c.toCaseFolded().unicode() < 0x80)
                    return std::nullopt;
        filter.NonAsciiLines = true;
        return filter;
    }

    /// The column of the first match at or after from, or -1.
    int In(std::string_view line, int from) const {
        // Both the search text and the line must be ASCII: then byte columns equal character
        // columns, so the column returned also holds for the decoded line.
        if (ascii_ && IsAscii(line))
            return InAscii(line, static_cast<std::size_t>(from));
        const QString text = DecodeLine(line);
        const Qt::CaseSensitivity cs = matchCase_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // A match that fails the whole-word test is followed by a new search from i + 1, so
        // overlapping candidates are still tried.
        for (qsizetype i = text.indexOf(what_, from, cs); i >= 0; i = text.indexOf(what_, i + 1, cs)) {
            const qsizetype end = i + what_.size();
            if (!wholeWord_ || ((i == 0 || !text.at(i - 1).isLetterOrNumber()) &&
                                (end == text.size() || !text.at(end).isLetterOrNumber())))
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    int InAscii(std::string_view line, std::size_t from) const {
        const std::size_t m = bytes_.size();
        if (m > line.size())
            return -1;
        // For a 10-byte line and a 3-byte search text, last is 8 and a match can start at 0 to 7.
        const std::size_t last = line.size() - m + 1; // one past the last place a match can start
        for (std::size_t i = from; i < last; ++i) {
            // With matching case, find returns a full match. Otherwise only the first byte is
            // located in either case and the rest is compared below; the loop's ++i then moves
            // past a candidate that failed.
            i = matchCase_ ? line.find(bytes_, i) : FindEitherCase(line, bytes_[0], i, last);
            // A hit at or beyond last cannot hold the whole search text.
            if (i == std::string_view::npos || i >= last)
                return -1;
            bool equal = true;
            // The loop is skipped when matching case, because find has already matched every byte.
            for (std::size_t k = 1; k < m && equal && !matchCase_; ++k)
                equal = AsciiLower(line[i + k]) == AsciiLower(bytes_[k]);
            if (!equal)
                continue;
            if (!wholeWord_ || ((i == 0 || !AsciiWordChar(line[i - 1])) &&
                                (i + m == line.size() || !AsciiWordChar(line[i + m]))))
                return static_cast<int>(i);
        }
        return -1;
    }

    QString what_;
    bool matchCase_;
    bool wholeWord_;
    bool ascii_ = false;
    std::string bytes_;
};

} // namespace

TTextView::TTextView(QWidget* parent)
    : QAbstractScrollArea(parent), indexTimer_(new QTimer(this)), watch_(new TFileWatch(this)) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // With a single step of 1, the vertical scroll value is the number of the first visible line.
    verticalScrollBar()->setSingleStep(1);
    indexTimer_->setInterval(50);
    connect(indexTimer_, &QTimer::timeout, this, &TTextView::IndexTick);
    connect(watch_, &TFileWatch::Changed, this, &TTextView::CheckFile);
    // At the end means following; the range growing under a following view keeps it at the end.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const bool atEnd = value == verticalScrollBar()->maximum();
        if (atEnd != following_) {
            following_ = atEnd;
            emit FollowingChanged(following_);
        }
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (following_)
            verticalScrollBar()->setValue(max);
    });
}

TTextView::~TTextView() = default;

bool TTextView::Open(const QString& path, QString& error) {
    // The new index is built aside, so on failure the view keeps its current file.
    auto index = std::make_unique<TLineIndex>();
    std::string why;
    if (!index->Open(ToStd(path), why)) {
        error = FromStd(why);
        return false;
    }
    index_ = std::move(index);
    path_ = path;
    fileGone_ = false;
    cursor_ = anchor_ = TTextPos();
    desiredX_ = -1;
    widestSeen_ = 0;
    // following_ is cleared before the ranges change, so the rangeChanged handler does not pull
    // the new file to its end.
    following_ = false;
    UpdateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    // A file that fits in the window is followed from the start, as one at its end would be.
    following_ = verticalScrollBar()->maximum() == 0;
    emit FollowingChanged(following_);
    // The timer runs only while the index is still being built.
    if (index_->Finished())
        indexTimer_->stop();
    else
        indexTimer_->start();
    watch_->SetPath(path);
    emit FileNote(QString());
    viewport()->update();
    return true;
}

void TTextView::SetFollowing(bool on) {
    // following_ is set before the scroll, so the valueChanged handler sees no change and the emit
    // below is the only one.
    if (on) {
        following_ = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        following_ = false;
    }
    emit FollowingChanged(following_);
}

bool TTextView::Notified() const {
    return watch_->Notified();
}

void TTextView::CheckFile() {
    if (path_.isEmpty())
        return;
    if (!QFileInfo::exists(path_)) {
        // fileGone_ makes the removal handled once, though the watcher may report it again and
        // again.
        if (!fileGone_) {
            // Removed (a new run is about to write it): nothing of the old file stays on the screen.
            fileGone_ = true;
            index_.reset();
            cursor_ = anchor_ = TTextPos();
            UpdateScrollRanges();
            viewport()->update();
            emit FileNote(QStringLiteral("%1 was removed; waiting for it to be written again")
                              .arg(QFileInfo(path_).fileName()));
        }
        return;
    }
    // A file that has come back is opened afresh; fileGone_ is cleared only when that succeeds, so
    // a failure is retried on the next notification.
    if (fileGone_ || !index_) {
        if (Reopen())
            fileGone_ = false;
        return;
    }
    // Changed (replaced or shortened) reads the file again from the start; Grew restarts the timer
    // so the new lines are indexed and shown; Same does nothing.
    switch (index_->Grow()) {
    case TLineIndex::TGrowth::Changed:
        Reopen();
        break;
    case TLineIndex::TGrowth::Grew:
        indexTimer_->start();
        break;
    case TLineIndex::TGrowth::Same:
        break;
    }
}

bool TTextView::Reopen() {
    auto index = std::make_unique<TLineIndex>();
    std::string why;
    if (!index->Open(ToStd(path_), why))
        return false;
    index_ = std::move(index);
    const qint64 lines = LineCount();
    const auto clamp = [lines](TTextPos p) {
        return p.Line < lines ? p : TTextPos{std::max<qint64>(0, lines - 1), 0};
    };
    cursor_ = clamp(cursor_);
    anchor_ = clamp(anchor_);
    // Widths measured on the old contents no longer apply.
    widestSeen_ = 0;
    UpdateScrollRanges();
    if (following_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (!index_->Finished())
        indexTimer_->start();
    viewport()->update();
    emit FileNote(QStringLiteral("%1 was replaced or shortened: read again from the start")
                      .arg(QFileInfo(path_).fileName()));
    return true;
}

qint64 TTextView::LineCount() const {
    return index_ ? static_cast<qint64>(index_->LineCount()) : 0;
}
bool TTextView::Indexing() const {
    return index_ && !index_->Finished();
}

int TTextView::IndexProgress() const {
    // A finished index or an empty file reads as complete; otherwise the percentage of bytes,
    // capped at 100: 30 MB of 120 MB gives 25.
    if (!Indexing() || index_->FileSize() == 0)
        return 100;
    return static_cast<int>(std::min<std::uint64_t>(100, index_->BytesIndexed() * 100 / index_->FileSize()));
}

void TTextView::WaitUntilIndexed() {
    if (Indexing()) {
        // Blocks the GUI thread, with the wait cursor, until the background indexing ends.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        index_->WaitUntilFinished();
        QApplication::restoreOverrideCursor();
    }
    // The index may have finished after the last tick: the scroll range must reach the last line now.
    IndexTick();
}

void TTextView::IndexTick() {
    const bool done = !Indexing();
    if (done)
        indexTimer_->stop();
    UpdateScrollRanges();
    viewport()->update();
    emit IndexProgressChanged(IndexProgress());
    // Bytes written while the index was busy came after its last notification.
    if (done && indexTimer_ && !path_.isEmpty() && index_)
        CheckFile();
}

void TTextView::ForEachLine(qint64 first, const std::function<bool(qint64, const QString&)>& visit) const {
    if (!index_ || first < 0)
        return;
    // MaxLineBytes is passed as the byte limit per line; visit returns false to stop.
    index_->ForEachLine(
        static_cast<std::uint64_t>(first),
        [&](std::uint64_t line, std::string_view bytes) {
            return visit(static_cast<qint64>(line), DecodeLine(bytes));
        },
        MaxLineBytes);
}

QString TTextView::LineText(qint64 line) const {
    QString text;
    // Stops after the first line; a line out of range leaves the text empty.
    ForEachLine(line, [&](qint64, const QString& t) {
        text = t;
        return false;
    });
    return text;
}

int TTextView::LineHeight() const {
    // At least 1, so the divisions by the line height never divide by zero.
    return std::max(1, fontMetrics().lineSpacing());
}

void TTextView::Layout(QTextLayout& layout, const QString& text) const {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Fractional: a stop rounded to whole pixels drifts from the columns the text reaches.
    option.setTabStopDistance(8 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    layout.setText(text);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // One unwrapped line at the origin; callers read it as lineAt(0).
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

qint64 TTextView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int TTextView::VisibleLineCount() const {
    return std::max(1, viewport()->height() / LineHeight());
}

void TTextView::UpdateScrollRanges() {
    const qint64 lines = LineCount();
    const int visible = VisibleLineCount();
    // The range ends where the last page is full: 1000 lines with 40 visible give a largest first
    // line of 960. The value is clamped to INT_MAX because scroll bars hold an int.
    const qint64 maxFirst = std::max<qint64>(0, lines - visible);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<qint64>(maxFirst, INT_MAX)));
    verticalScrollBar()->setPageStep(visible);
    // The longest line is known in bytes only; its width is estimated until it is drawn.
    const std::uint64_t longest = index_ ? std::min<std::uint64_t>(index_->LongestLine(), MaxLineBytes) : 0;
    // The estimate is the byte count times the width of 'x': 200 bytes at 7 pixels give 1400
    // pixels, to which both margins are added.
    const qint64 estimate = static_cast<qint64>(longest) * fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const qint64 width = std::max<qint64>(estimate, widestSeen_) + 2 * LeftMargin();
    horizontalScrollBar()->setRange(
        0, static_cast<int>(std::clamp<qint64>(width - viewport()->width(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('x'))));
}

void TTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int lineHeight = LineHeight();
    const qint64 first = FirstVisibleLine();
    // One more row for a last line that is partly visible.
    const int rows = viewport()->height() / lineHeight + 1;
    const qreal x0 = LeftMargin() - horizontalScrollBar()->value();
    const TTextPos selStart = SelectionStart();
    const TTextPos selEnd = SelectionEnd();
    const QPalette& pal = palette();
    int widest = widestSeen_;
    int row = 0;
    ForEachLine(first, [&](qint64 line, const QString& text) {
        QTextLayout layout;
        Layout(layout, text);
        const QPointF at(x0, static_cast<qreal>(row) * lineHeight);
        QList<QTextLayout::FormatRange> selections;
        if (HasSelection() && line >= selStart.Line && line <= selEnd.Line) {
            QTextLayout::FormatRange range;
            range.start = line == selStart.Line ? selStart.Column : 0;
            // The selection's columns are clamped to the line's text, and an empty range is
            // dropped below.
            const int end = line == selEnd.Line ? std::min<int>(selEnd.Column, static_cast<int>(text.size()))
                                                : static_cast<int>(text.size());
            range.length = end - range.start;
            range.format.setBackground(pal.brush(QPalette::Active, QPalette::Highlight));
            range.format.setForeground(pal.brush(QPalette::Active, QPalette::HighlightedText));
            if (range.length > 0)
                selections << range;
            if (line < selEnd.Line) {
                // The line end is part of the selection: a blank's width of highlight after the text.
                const qreal x = at.x() + layout.lineAt(0).naturalTextWidth();
                painter.fillRect(
                    QRectF(x, at.y(), fontMetrics().horizontalAdvance(QLatin1Char(' ')), lineHeight),
                    pal.brush(QPalette::Active, QPalette::Highlight));
            }
        }
        painter.setPen(pal.color(QPalette::Text));
        layout.draw(&painter, at, selections);
        if (hasFocus() && line == cursor_.Line)
            layout.drawCursor(&painter, at, std::min<int>(cursor_.Column, static_cast<int>(text.size())));
        widest = std::max(widest, static_cast<int>(layout.lineAt(0).naturalTextWidth()) + 1);
        // Painting stops after rows lines.
        return ++row < rows;
    });
    // An empty file still shows the caret as a one-pixel bar while focused.
    if (LineCount() == 0 && hasFocus())
        painter.fillRect(QRect(LeftMargin(), 0, 1, lineHeight), pal.color(QPalette::Text));
    if (widest > widestSeen_) {
        widestSeen_ = widest;
        // Not while painting: a new range may scroll, and scrolling repaints.
        QTimer::singleShot(0, this, &TTextView::UpdateScrollRanges);
    }
}

void TTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void TTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widestSeen_ = 0;
        // A new font changes every width and the remembered horizontal place.
        desiredX_ = -1;
        UpdateScrollRanges();
        viewport()->update();
    }
}

TTextPos TTextView::PosAt(const QPoint& point) const {
    const qint64 lines = LineCount();
    if (lines == 0)
        return {};
    // A y above the view stands for the row above the first visible line; the line is then clamped
    // into the file.
    const qint64 line = FirstVisibleLine() + (point.y() < 0 ? -1 : point.y() / LineHeight());
    TTextPos pos{std::clamp<qint64>(line, 0, lines - 1), 0};
    QTextLayout layout;
    Layout(layout, LineText(pos.Line));
    // xToCursor turns the x in content coordinates into a column of the line.
    pos.Column = layout.lineAt(0).xToCursor(point.x() - LeftMargin() + horizontalScrollBar()->value());
    return pos;
}

TTextPos TTextView::EndPos() {
    // The index must be complete, so the last line is the file's real last line.
    WaitUntilIndexed();
    const qint64 lines = LineCount();
    if (lines == 0)
        return {};
    return {lines - 1, static_cast<int>(LineText(lines - 1).size())};
}

void TTextView::EnsureVisible(TTextPos pos) {
    const qint64 first = FirstVisibleLine();
    const int visible = VisibleLineCount();
    // Scrolls only as far as needed: a line above goes to the top, a line below goes to the bottom
    // row.
    if (pos.Line < first)
        verticalScrollBar()->setValue(static_cast<int>(pos.Line));
    else if (pos.Line >= first + visible)
        verticalScrollBar()->setValue(static_cast<int>(pos.Line - visible + 1));
    QTextLayout layout;
    Layout(layout, LineText(pos.Line));
    const int x = static_cast<int>(layout.lineAt(0).cursorToX(pos.Column)) + LeftMargin();
    QScrollBar* h = horizontalScrollBar();
    // Four 'x' widths of room are left beside the caret when scrolling sideways.
    const int margin = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 4;
    if (x < h->value())
        h->setValue(std::max(0, x - margin));
    else if (x > h->value() + viewport()->width() - LeftMargin()) {
        // A far column may lie beyond the estimated range until its line has been drawn.
        widestSeen_ = std::max(widestSeen_, x + margin);
        UpdateScrollRanges();
        h->setValue(x + margin - viewport()->width());
    }
}

void TTextView::SetSelection(TTextPos anchor, TTextPos cursor) {
    anchor_ = anchor;
    cursor_ = cursor;
    desiredX_ = -1;
    EnsureVisible(cursor_);
    viewport()->update();
}

void TTextView::MoveCursor(TTextPos pos, bool extend) {
    cursor_ = pos;
    if (!extend)
        anchor_ = pos;
    EnsureVisible(cursor_);
    viewport()->update();
}

void TTextView::SelectAll() {
    const TTextPos end = EndPos();
    // Selects from the very start to EndPos without scrolling the view.
    anchor_ = TTextPos();
    cursor_ = end;
    viewport()->update();
}

std::optional<QString> TTextView::SelectedText() const {
    // No selection gives an empty string; nullopt means the selection is too large to copy.
    if (!HasSelection() || !index_)
        return QString();
    const TTextPos start = SelectionStart();
    const TTextPos end = SelectionEnd();
    QString text;
    qint64 bytes = 0;
    bool tooLarge = false;
    index_->ForEachLine(
        static_cast<std::uint64_t>(start.Line),
        [&](std::uint64_t n, std::string_view raw) {
            const auto line = static_cast<qint64>(n);
            // Each line counts its bytes plus one for its line break; the count is checked before
            // the line is decoded.
            bytes += static_cast<qint64>(raw.size()) + 1;
            if (bytes > MaxCopyBytes) {
                tooLarge = true;
                return false;
            }
            const QString decoded = DecodeLine(raw);
            const int from =
                line == start.Line ? std::min<int>(start.Column, static_cast<int>(decoded.size())) : 0;
            const int to = line == end.Line ? std::min<int>(end.Column, static_cast<int>(decoded.size()))
                                            : static_cast<int>(decoded.size());
            text += QStringView(decoded).mid(from, std::max(0, to - from));
            if (line == end.Line)
                return false;
            text += QLatin1Char('\n');
            return true;
        },
        MaxLineBytes);
    if (tooLarge)
        return std::nullopt;
    return text;
}

void TTextView::Copy() {
    if (!HasSelection())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QString> text = SelectedText();
    QApplication::restoreOverrideCursor();
    if (!text) {
        ShowMsg(QStringLiteral("The selection is too large to copy; at most %1 MB can be copied at a time.")
                    .arg(MaxCopyBytes / (1024 * 1024)),
                MsgKind::Information, true);
        return;
    }
    QApplication::clipboard()->setText(*text);
}

namespace {

using TFound = std::optional<std::pair<TTextPos, TTextPos>>;

/// The search itself, on whatever thread: the line of from from its column, then the following lines,
/// all of them (everyLine) or those the filter lets through.
TFound SearchIndex(const TLineIndex& index, const TLineSearch& search, qsizetype whatSize, TTextPos from,
                   bool everyLine) {
    TFound found;
    const auto first = static_cast<std::uint64_t>(std::max<qint64>(0, from.Line));
    const auto check = [&](std::uint64_t n, std::string_view raw) {
        const auto line = static_cast<qint64>(n);
        // Only the starting line is searched from from.Column; the later lines are searched from
        // column 0.
        const int column = search.In(raw, line == from.Line ? from.Column : 0);
        if (column < 0)
            return true;
        // The match's end column is its start plus the search text's length in UTF-16 units.
        found = std::make_pair(TTextPos{line, column}, TTextPos{line, column + static_cast<int>(whatSize)});
        return false;
    };
    const std::optional<TLineFilter> filter = search.Filter();
    if (everyLine || !filter) {
        index.ForEachLine(first, check, TTextView::MaxLineBytes);
        return found;
    }
    // Otherwise the starting line is checked alone, because it is searched from a column whatever
    // the filter says. ForEachCandidateLine then visits, from the next line on, only the lines the
    // filter lets through.
    index.ForEachLine(
        first,
        [&](std::uint64_t n, std::string_view raw) {
            check(n, raw);
            return false;
        },
        TTextView::MaxLineBytes);
    if (!found)
        index.ForEachCandidateLine(first + 1, *filter, check, TTextView::MaxLineBytes);
    return found;
}

} // namespace

std::optional<std::pair<TTextPos, TTextPos>> TTextView::Find(const QString& what, TTextPos from,
                                                             bool matchCase, bool wholeWord) {
    if (what.isEmpty() || !index_)
        return std::nullopt;
    // The search covers the whole file, so it needs every line known.
    WaitUntilIndexed();
    if (!index_) // the file went away meanwhile
        return std::nullopt;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TLineSearch search(what, matchCase, wholeWord);
    TFound found;
    std::atomic<bool> done{false};
    QEventLoop wait;
    const QPointer<TTextView> self(this);
    // The shared copy keeps the index alive for the worker even if the view drops or replaces
    // index_ while the loop runs.
    const std::shared_ptr<TLineIndex> index = index_;
    // The worker uses locals by reference; they stay valid because join below always runs before
    // they go.
    std::thread worker([&] {
        found = SearchIndex(*index, search, what.size(), from, false);
        done = true;
        // The quit is queued to the main thread. One posted before exec starts still ends the loop
        // once exec runs, and done skips exec altogether when the worker has already finished.
        QMetaObject::invokeMethod(
            &wait, [&wait] { wait.quit(); }, Qt::QueuedConnection);
    });
    // The window goes on painting meanwhile; what the user does waits for the answer.
    if (!done)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    // A view closed or given another file meanwhile has nothing found in it.
    if (!self || index_ != index)
        return std::nullopt;
    return found;
}

std::optional<std::pair<TTextPos, TTextPos>> TTextView::FindLineByLine(const QString& what, TTextPos from,
                                                                       bool matchCase, bool wholeWord) {
    if (what.isEmpty() || !index_)
        return std::nullopt;
    WaitUntilIndexed();
    // Runs synchronously on the GUI thread and visits every line, without the filter.
    return SearchIndex(*index_, TLineSearch(what, matchCase, wholeWord), what.size(), from, true);
}

void TTextView::GoToLine(qint64 line) {
    WaitUntilIndexed();
    const qint64 lines = LineCount();
    const TTextPos pos{std::clamp<qint64>(line, 0, std::max<qint64>(0, lines - 1)), 0};
    anchor_ = cursor_ = pos;
    desiredX_ = -1;
    verticalScrollBar()->setValue(static_cast<int>(pos.Line));
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void TTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool extend = mods.testFlag(Qt::ShiftModifier);
    if (ctrl && event->key() == Qt::Key_G) {
        emit GoToLineRequested();
        return;
    }
    if (ctrl && event->key() == Qt::Key_Insert) {
        Copy();
        return;
    }
    const qint64 lines = LineCount();
    // In an empty file, moving keys go to the base class.
    if (lines == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    QTextLayout layout;
    Layout(layout, LineText(cursor_.Line));
    const int length = static_cast<int>(layout.text().size());
    const auto vertical = [&](qint64 delta) {
        // desiredX_ is kept across vertical moves and restored after MoveCursor, so moving from a
        // long line through a short one lands back at the same x.
        if (desiredX_ < 0)
            desiredX_ = layout.lineAt(0).cursorToX(cursor_.Column);
        const qint64 line = std::clamp<qint64>(cursor_.Line + delta, 0, lines - 1);
        QTextLayout target;
        Layout(target, LineText(line));
        const qreal keep = desiredX_;
        MoveCursor({line, target.lineAt(0).xToCursor(keep)}, extend);
        desiredX_ = keep;
    };
    TTextPos pos = cursor_;
    // The cursor's column may lie past the line's end, for instance after a reopen, so it is
    // clamped to the line's length.
    pos.Column = std::min(pos.Column, length);
    const QTextLayout::CursorMode mode = ctrl ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    switch (event->key()) {
    case Qt::Key_Up:
        if (ctrl)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            vertical(-1);
        return;
    case Qt::Key_Down:
        if (ctrl)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else
            vertical(1);
        return;
    case Qt::Key_PageUp:
        vertical(-VisibleLineCount());
        return;
    case Qt::Key_PageDown:
        vertical(VisibleLineCount());
        return;
    case Qt::Key_Left:
        if (pos.Column > 0)
            pos.Column = layout.previousCursorPosition(pos.Column, mode);
        else if (pos.Line > 0)
            pos = {pos.Line - 1, static_cast<int>(LineText(pos.Line - 1).size())};
        break;
    case Qt::Key_Right:
        if (pos.Column < length)
            pos.Column = layout.nextCursorPosition(pos.Column, mode);
        else if (pos.Line + 1 < lines)
            pos = {pos.Line + 1, 0};
        break;
    case Qt::Key_Home:
        pos = ctrl ? TTextPos() : TTextPos{pos.Line, 0};
        break;
    case Qt::Key_End:
        pos = ctrl ? EndPos() : TTextPos{pos.Line, length};
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Horizontal moves drop the remembered place, so the next vertical move takes it from the new
    // column.
    desiredX_ = -1;
    MoveCursor(pos, extend);
}

void TTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    desiredX_ = -1;
    dragging_ = true;
    MoveCursor(PosAt(event->position().toPoint()), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Dragging past the top or bottom scrolls a line at a time.
    const QPoint p = event->position().toPoint();
    if (p.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (p.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // y is clamped to -1 through the last pixel row, so while the view scrolls PosAt picks the row
    // above the view or the last visible row.
    MoveCursor(PosAt(QPoint(p.x(), std::clamp(p.y(), -1, viewport()->height() - 1))), true);
}

void TTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || LineCount() == 0)
        return;
    const TTextPos at = PosAt(event->position().toPoint());
    const QString text = LineText(at.Line);
    // Letters and digits in any script count as word characters.
    const auto word = [&](int i) { return i >= 0 && i < text.size() && text.at(i).isLetterOrNumber(); };
    int start = at.Column;
    int end = at.Column;
    // From the clicked column, start runs back and end runs forward over word characters: a click
    // inside "speed" selects the whole word.
    while (word(start - 1))
        --start;
    while (word(end))
        ++end;
    SetSelection({at.Line, start}, {at.Line, end});
}

void TTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, &TTextView::Copy);
    copy->setEnabled(HasSelection());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select All"), this, &TTextView::SelectAll);
    menu.exec(event->globalPos());
}

void TTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Repainted so that the caret appears as the focus arrives and disappears as it leaves.
    viewport()->update();
}

void TTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace bramoli

// A read-only view of a text file of any size. The file is not loaded: a line index grows in the
// background while the first screen shows, and only the visible lines are read, decoded (UTF-8 when a
// line is valid UTF-8, else Windows-1252) and drawn. Selection with mouse and keyboard, copy, find and
// go-to-line work on the whole file.
//
// The view follows its file while it grows (the platform's file notification, or polling where there
// is none): new lines appear as they are written, and a view scrolled to the end stays at the end
// ("following"; scrolling up stops it, scrolling back to the end or SetFollowing resumes it). A file that
// is replaced, shortened or rewritten is read again from its start, with a note.
#pragma once

#include "lineindex.h"

#include <QAbstractScrollArea>
#include <QString>

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTextLayout;
class QTimer;

namespace bramoli {

/// A place in the text: a line (from 0) and a column in UTF-16 units of the decoded line.
struct TTextPos {
    qint64 Line = 0;
    int Column = 0;
    friend auto operator<=>(const TTextPos&, const TTextPos&) = default;
};

class TTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// Lines are shown, searched, copied and printed with their first MaxLineBytes bytes: drawing a
    /// line of many megabytes on every repaint would freeze the window.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    /// A larger selection is not copied: on its way to the clipboard it would take several times its
    /// size in memory.
    static constexpr qint64 MaxCopyBytes = 32 * 1024 * 1024;

    explicit TTextView(QWidget* parent = nullptr);
    ~TTextView() override;

    /// Shows the file from its first line, selection cleared. When it cannot be opened, the view keeps
    /// what it showed and error says why.
    bool Open(const QString& path, QString& error);

    /// The lines known so far (all of them once the index is complete).
    qint64 LineCount() const;
    bool Indexing() const;
    /// How much of the file is indexed, 0 to 100.
    int IndexProgress() const;
    /// Waits (with the wait cursor) until every line is known.
    void WaitUntilIndexed();

    /// The decoded line; empty past the end.
    QString LineText(qint64 line) const;
    /// Calls visit for the decoded lines from first on until it returns false.
    void ForEachLine(qint64 first, const std::function<bool(qint64, const QString&)>& visit) const;

    TTextPos Cursor() const { return cursor_; }
    TTextPos Anchor() const { return anchor_; }
    bool HasSelection() const { return cursor_ != anchor_; }
    TTextPos SelectionStart() const { return std::min(cursor_, anchor_); }
    TTextPos SelectionEnd() const { return std::max(cursor_, anchor_); }
    /// Selects from anchor to cursor (equal: no selection, the caret at cursor) and scrolls the cursor
    /// into view.
    void SetSelection(TTextPos anchor, TTextPos cursor);
    void SelectAll();
    /// The selected text, lines joined by LF; none when the selection is larger than MaxCopyBytes.
    std::optional<QString> SelectedText() const;
    /// Copies the selection to the clipboard; a selection beyond MaxCopyBytes is refused with a message.
    void Copy();

    /// The first match of what at or after from, as (start, end); matches do not span lines. Whole
    /// words: no letter or digit right before or after the match. The file's raw bytes are scanned on
    /// another thread while this one goes on painting (user input waits), and only lines that can
    /// match are decoded.
    std::optional<std::pair<TTextPos, TTextPos>> Find(const QString& what, TTextPos from, bool matchCase,
                                                      bool wholeWord);
    /// Find as it works line by line, decoding every line: what Find's scan must agree with.
    std::optional<std::pair<TTextPos, TTextPos>> FindLineByLine(const QString& what, TTextPos from,
                                                                bool matchCase, bool wholeWord);
    /// Puts the caret at the start of the line (from 0, limited to the lines there are) and shows the
    /// line at the top.
    void GoToLine(qint64 line);

    qint64 FirstVisibleLine() const;
    /// Lines that fit in the viewport completely (at least 1).
    int VisibleLineCount() const;
    /// Scrolls so that the place is visible.
    void EnsureVisible(TTextPos pos);

    /// Whether the view stays at the end of the file while it grows.
    bool Following() const { return following_; }
    /// Starts following (scrolling to the end) or stops it.
    void SetFollowing(bool on);
    /// Whether the file is watched through the platform's notification (else it is polled).
    bool Notified() const;
    /// Looks at the file now: appended lines are indexed, a replaced or shortened file is read again.
    void CheckFile();

signals:
    /// Ctrl+G was pressed.
    void GoToLineRequested();
    /// The index grew; percent of the file indexed.
    void IndexProgressChanged(int percent);
    /// Following started or stopped.
    void FollowingChanged(bool following);
    /// A note on the file for the status line (read again, removed); empty to clear it.
    void FileNote(const QString& note);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int LineHeight() const;
    int LeftMargin() const { return 2; }
    /// Lays the text out as one line in the view's font, with tab stops every 8 blanks.
    void Layout(QTextLayout& layout, const QString& text) const;
    /// The place under a viewport point.
    TTextPos PosAt(const QPoint& point) const;
    /// The last place of the text (the end of its last line).
    TTextPos EndPos();
    /// Moves the caret; with extend the anchor stays (a selection grows), otherwise it follows.
    void MoveCursor(TTextPos pos, bool extend);
    void UpdateScrollRanges();
    void IndexTick();
    /// Shows the file again from its start after it was replaced; false when it cannot be opened.
    bool Reopen();

    /// Shared with a search running on another thread, which keeps the index it started on.
    std::shared_ptr<TLineIndex> index_;
    QTimer* indexTimer_;
    QString path_;
    class TFileWatch* watch_;
    bool following_ = false;
    bool fileGone_ = false;
    TTextPos cursor_;
    TTextPos anchor_;
    /// The x position up and down keep while the caret goes through shorter lines; -1 when none.
    qreal desiredX_ = -1;
    bool dragging_ = false;
    /// The widest line drawn so far, for the horizontal scroll range.
    int widestSeen_ = 0;
};

} // namespace bramoli

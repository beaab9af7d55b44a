/*
 * Shows an index entry's help file in a fixed dialog. The constructor lays out a 480 by 360 window
 * with a read-only memo and OK and Copy buttons. The caller sets HelpFileName and SubjectTitle,
 * then calls SetupWindow. SetupWindow reads the file's first bytes and either hands a file with
 * the help viewer's signature to the desktop's handler, setting ShownInHelpViewer, or puts the
 * text, passed through AppendIndexHelpText, into the memo. Copy is re-evaluated by
 * HelpMemoMouseMove on every mouse move over the memo's viewport, through the event filter, and on
 * every selection change.
 */
#include "taddhelpdlg.h"

#include "filereader.h"
#include "indexhelp.h"
#include "lib1.h"
#include "platform.h"
#include "qtconv.h"
#include "texteditor.h"
#include "textio.h"
#include "widgetnames.h"

#include <QEvent>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <new>

namespace bramoli {

namespace {

/// The MIME type of files for the Windows help viewer, for which the desktop may have a handler.
const char* const HelpViewerMimeType = "application/winhlp";

} // namespace

TAddHelpDlg::TAddHelpDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddHelpDlg"));
    setWindowTitle(QStringLiteral("Help"));
    // CustomizeWindowHint with only the title hint leaves the frame without close, minimize or
    // maximize buttons, so OK is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setBold(true);
    setFont(bold);
    // The children below are placed with absolute pixel geometry that fits this size: the memo
    // spans x 8 to 472 and the buttons sit at y 324.
    setFixedSize(480, 360);

    // The editor control that refuses data without text: Qt 6.4 crashes on inserting data without a format.
    HelpMemo = Named(new TTextEditor(this), "HelpMemo");
    QFont plain(QStringLiteral("MS Sans Serif"));
    plain.setPixelSize(15);
    plain.setBold(false); // not taken from the dialog's bold font
    HelpMemo->setFont(plain);
    HelpMemo->setReadOnly(true);
    HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HelpMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HelpMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    HelpMemo->setGeometry(8, 8, 464, 304);
    HelpMemo->setPlainText(QStringLiteral("Help is not available for this subject"));
    // With mouse tracking the viewport reports moves without a pressed button, so the filter sees
    // every move.
    HelpMemo->viewport()->setMouseTracking(true);
    HelpMemo->viewport()->installEventFilter(this);
    // A selection made with the keyboard counts as well as one made with the mouse.
    connect(HelpMemo, &QPlainTextEdit::selectionChanged, this, [this] { HelpMemoMouseMove(); });

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(148, 324, 89, 27);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CopyB = Named(new QPushButton(QStringLiteral("Copy"), this), "CopyB");
    CopyB->setGeometry(244, 324, 89, 27);
    // Disabled at first: the placeholder text has no selection.
    CopyB->setEnabled(false);
    connect(CopyB, &QPushButton::clicked, this, [this] { CopyBClick(); });
}

void TAddHelpDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the dialog's own centre, not its corner, on the available area of its screen each
    // time it is shown; nothing moves when there is no screen.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

bool TAddHelpDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HelpMemo->viewport() && event->type() == QEvent::MouseMove)
        HelpMemoMouseMove();
    // The move is passed on, so the memo still handles it for drag selection.
    return QDialog::eventFilter(watched, event);
}

void TAddHelpDlg::HelpMemoMouseMove() {
    CopyB->setEnabled(HelpMemo->textCursor().hasSelection());
}

void TAddHelpDlg::CopyBClick() {
    HelpMemo->copy();
}

void TAddHelpDlg::SetupWindow() {
    std::string text;
    try {
        // Reserving up front checks that a buffer of the maximum help size can be had; on failure
        // only the message shows and the memo keeps its earlier text.
        text.reserve(IndexHelpMax);
    } catch (const std::bad_alloc&) {
        ShowMsg(QStringLiteral("There is not enough memory to complete this operation.  Sorry..."),
                MsgKind::Information, true);
        return;
    }
    // Reset first, so a dialog reused for another entry does not keep an earlier viewer result.
    ShownInHelpViewer = false;
    setWindowTitle(QStringLiteral("Help for ") + SubjectTitle);

    const std::string path = Unquote(ToStd(HelpFileName));
    const QString notAvailable = QStringLiteral("Help information is not available for this subject.");
    TFileReader file;
    std::string error;
    if (!file.Open(path, error)) {
        HelpMemo->setPlainText(notAvailable);
        return;
    }
    // The size is taken at open time for the limit check below. ReadAt returns fewer than 4 bytes
    // for a shorter file, and 0 for an empty one, and the signature test sees only those bytes.
    const std::uint64_t size = file.SizeAtOpen();
    char first[4] = {};
    const std::size_t got = file.ReadAt(0, first, sizeof first);
    file.Close();

    // The signature is tested before the size limit, so a large viewer file still goes to the
    // viewer.
    if (HasHelpViewerSignature(std::string_view(first, got))) {
        ShownInHelpViewer = true;
        OpenInHelpViewer(FromStd(path));
        return;
    }
    // Over the limit, only the message shows and the memo keeps its earlier text.
    if (size > IndexHelpMax) {
        ShowMsg(QStringLiteral("This file contains ") + QString::number(size) +
                    QStringLiteral(" characters.  The maximum is 60000 characters.  Sorry..."),
                MsgKind::Information, true);
        return;
    }
    std::string content;
    if (!ReadWholeFile(path, content, error)) {
        HelpMemo->setPlainText(notAvailable);
        return;
    }
    AppendIndexHelpText(content, text);
    QString shown = QString::fromStdString(text);
    // Each CR LF pair becomes a single line break in the memo.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    HelpMemo->setPlainText(shown);
}

void TAddHelpDlg::OpenInHelpViewer(const QString& path) {
    const QString fileName = QFileInfo(path).absoluteFilePath();
    // The handler is checked first, so the user gets a message naming the MIME type instead of a
    // silent failure.
    if (!ThePlatform().HasHandler(QString::fromLatin1(HelpViewerMimeType))) {
        ShowMsg(QStringLiteral("The help file ") + fileName +
                    QStringLiteral(" needs a viewer for Windows help files (") +
                    QString::fromLatin1(HelpViewerMimeType) +
                    QStringLiteral("), which is not installed on this system."),
                MsgKind::Information, true);
        return;
    }
    if (!ThePlatform().OpenUrl(QUrl::fromLocalFile(fileName)))
        ShowMsg(QStringLiteral("The help file ") + fileName +
                    QStringLiteral(" could not be opened with the viewer installed for it."),
                MsgKind::Error, true);
}

} // namespace bramoli

/*
 * A read-only window over a text file that a TTextView reads and indexes. The constructor wires
 * the view's signals to a progress bar, a Follow check box and a note label below the text. Open
 * loads a file and names the window after it. GoToLine and PrintOn wait for indexing to finish so
 * every line is known. Each paint of the window or of the view's viewport runs FormPaint, which
 * keeps the view on the editor font of the settings.
 */
#include "viewform.h"

#include "editform.h"
#include "finddialogs.h"
#include "lib1.h"
#include "platform.h"
#include "qtconv.h"
#include "shellglobals.h"
#include "textview.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace bramoli {

TViewForm::TViewForm(QWidget* parent) : TDocumentWindow(kindListingView, parent) {
    FindDialog = new TFindDialog(this);
    connect(FindDialog, &TFindDialog::FindRequested, this, [this] { Find(FindDialog); });

    Viewer = new TTextView(this);
    Viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = Viewer->palette();
    // Colours are set in every group so the text looks the same when the window is inactive or
    // disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    Viewer->setPalette(palette);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    Viewer->setFont(font);
    // Paints of the text area pass through eventFilter, so a changed editor font is applied there
    // too, not only on paints of the window itself.
    Viewer->viewport()->installEventFilter(this);
    connect(Viewer, &TTextView::GoToLineRequested, this, &TViewForm::GoToLine);

    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    Progress->setMaximumHeight(Progress->sizeHint().height() * 2 / 3);
    Progress->setFormat(QStringLiteral("Reading lines %p%"));
    Progress->hide();
    // Lines appended to a followed file are indexed in moments: the bar is for a file being opened.
    connect(Viewer, &TTextView::IndexProgressChanged, this, [this](int percent) {
        // Example: a signal of 40 while indexing shows the bar at 40 percent; a signal of 100
        // hides it.
        Progress->setValue(percent);
        Progress->setVisible(Viewer->Indexing() && percent < 100);
    });

    FollowBox = new QCheckBox(QStringLiteral("Follow"), this);
    FollowBox->setObjectName(QStringLiteral("FollowBox"));
    FollowBox->setToolTip(QStringLiteral("Keep the end of the file in view while it grows"));
    // No focus, so toggling Follow with the mouse leaves the keyboard in the text.
    FollowBox->setFocusPolicy(Qt::NoFocus);
    connect(FollowBox, &QCheckBox::toggled, this, [this](bool on) {
        // The check skips a redundant SetFollowing when the box was only updated from the view's
        // FollowingChanged.
        if (on != Viewer->Following())
            Viewer->SetFollowing(on);
    });
    connect(Viewer, &TTextView::FollowingChanged, FollowBox, &QCheckBox::setChecked);
    FileNote = new QLabel(this);
    FileNote->setObjectName(QStringLiteral("FileNote"));
    connect(Viewer, &TTextView::FileNote, FileNote, &QLabel::setText);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(4, 0, 4, 0);
    status->addWidget(FileNote, 1);
    status->addWidget(FollowBox);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Viewer);
    layout->addWidget(Progress);
    layout->addLayout(status);
}

bool TViewForm::Open(const QString& path) {
    QString error;
    if (!Viewer->Open(FromStd(Unquote(ToStd(path))), error)) {
        ShowMsg(path + QStringLiteral(" cannot be opened: ") + error, MsgKind::Error, true);
        return false;
    }
    // The bar is set from the view's state here rather than waiting for its next signal, so it is
    // right as soon as the file is open.
    Progress->setValue(Viewer->IndexProgress());
    Progress->setVisible(Viewer->Indexing() && Viewer->IndexProgress() < 100);
    // The caption and file name keep path as given, quotes included; only the view gets it
    // unquoted.
    setWindowTitle(path);
    SetFileName(path);
    return true;
}

void TViewForm::Find(TFindDialog* sender) {
    const QString what = sender->FindText();
    // A default TTextPos starts at the top; with a selection the search begins past it, so Search
    // Again finds the next match.
    const TTextPos start = Viewer->HasSelection() ? Viewer->SelectionEnd() : TTextPos();
    const auto found = Viewer->Find(what, start, sender->MatchCase(), sender->WholeWord());
    if (!found) {
        Beep();
    } else {
        Viewer->setFocus();
        Viewer->SetSelection(found->first, found->second);
    }
    FindDialog->SetFindText(what);
}

void TViewForm::GoToLine() {
    // The line count in the prompt must be complete, so indexing is finished first.
    Viewer->WaitUntilIndexed();
    const qint64 lines = Viewer->LineCount();
    const std::optional<QString> answer = ThePlatform().InputText(
        QStringLiteral("Go to Line"), QStringLiteral("Line number (1 to %1):").arg(lines),
        QString::number(Viewer->Cursor().Line + 1));
    if (!answer)
        return;
    const std::optional<int> line = ParseInteger(ToStd(*answer));
    if (!line) {
        Beep();
        return;
    }
    Viewer->setFocus();
    Viewer->GoToLine(static_cast<qint64>(*line) - 1);
}

void TViewForm::FormPaint() {
    // update is asked for only when ApplyEditorFont returns true, so an unchanged font causes no
    // extra repaint.
    if (ApplyEditorFont(*Viewer))
        update();
}

void TViewForm::paintEvent(QPaintEvent* event) {
    FormPaint();
    TDocumentWindow::paintEvent(event);
}

bool TViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Viewer->viewport() && event->type() == QEvent::Paint)
        FormPaint();
    return TDocumentWindow::eventFilter(watched, event);
}

void TViewForm::PrintOn(TPrintJob& job) {
    // Without a line print font nothing is printed.
    if (!SetLinePrintFont(job))
        return;
    // Printing covers the whole file, so the index must be complete before the lines are walked
    // from the first one.
    Viewer->WaitUntilIndexed();
    Viewer->ForEachLine(0, [&](qint64, const QString& line) {
        PrintTextLine(job, line);
        return true;
    });
}

void TViewForm::EditCopy() {
    Viewer->Copy();
}
void TViewForm::ShowFind() {
    FindDialog->Execute();
}
void TViewForm::RepeatFind() {
    Find(FindDialog);
}

} // namespace bramoli

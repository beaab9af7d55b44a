/*
 * Lists the projects of an index file and opens the one the user picks. Each show runs
 * FormActivate, which parses the index file into three headings and the list, and keeps each row's
 * files in entries_ at that row's index. Choosing a row turns on OK, Help and the picture only for
 * files that exist, resolved against the index file's directory. OK hands the document to the
 * caller's OpenDocument with Busy set, so a show event during the opening leaves the list alone.
 */
#include "tindexdlg.h"

#include "lib1.h"
#include "listselection.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "taddhelpdlg.h"
#include "textio.h"
#include "widgetnames.h"

#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace bramoli {

TIndexDlg::TIndexDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("IndexDlg"));
    setWindowTitle(QStringLiteral("Select Project"));
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setBold(true);
    setFont(bold);
    setFixedSize(536, 372);

    Label1 = Named(new QLabel(this), "Label1");
    Label1->setGeometry(8, 8, 520, 24);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    QFont title = bold;
    title.setPixelSize(18);
    Label1->setFont(title);
    Label2 = Named(new QLabel(this), "Label2");
    Label2->setGeometry(8, 36, 520, 18);
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = Named(new QLabel(this), "Label3");
    Label3->setGeometry(8, 56, 520, 18);
    Label3->setAlignment(Qt::AlignCenter);

    theList = Named(new QListWidget(this), "theList");
    theList->setGeometry(8, 84, 256, 240);
    Image1 = Named(new QLabel(this), "Image1");
    Image1->setGeometry(272, 84, 256, 240);
    Image1->setScaledContents(true);
    Image1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(104, 336, 89, 27);
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setGeometry(224, 336, 89, 27);
    HelpBtn = Named(new QPushButton(QStringLiteral("Help"), this), "HelpBtn");
    HelpBtn->setGeometry(344, 336, 89, 27);
    // Nothing is chosen yet, so OK and Help stay off until theListClick finds an entry whose
    // document exists.
    OKBtn->setEnabled(false);
    HelpBtn->setEnabled(false);

    connect(theList, &QListWidget::currentRowChanged, this, [this] { theListClick(); });
    CurrentFollowsSelection(theList);
    connect(theList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The entry double-clicked is the chosen one, also when no click has chosen it before.
        theList->setCurrentItem(item);
        theListDblClick();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TIndexDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TIndexDlg::FormActivate() {
    // While OKBtnClick opens a document the dialog can be shown again; returning here keeps the
    // list and the chosen entry as they are.
    if (Busy)
        return;
    std::string content, error;
    if (!ReadWholeFile(Unquote(ToStd(IndexFileName)), content, error)) {
        ShowMsg(QStringLiteral("The project index cannot be read: ") + FromStd(error), MsgKind::Error, true);
        // Called from the show event: the dialog closes once it is up.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    const TIndexFile index = ParseIndexFile(content);
    Label1->setText(FromStoredText(index.Title));
    Label2->setText(FromStoredText(index.Heading2));
    Label3->setText(FromStoredText(index.Heading3));
    {
        // Without the blocker, clear, addItem and setCurrentRow would fire currentRowChanged and
        // run theListClick on a half-filled list; the state that call would set is reset by hand
        // below instead.
        const QSignalBlocker quiet(theList);
        theList->clear();
        entries_.clear();
        for (const TIndexEntry& entry : index.Entries) {
            theList->addItem(FromStoredText(entry.Name));
            // entries_ grows in step with the list, so the files of row i are entries_[i].
            entries_.push_back(entry.Files);
        }
        theList->setCurrentRow(-1);
    }
    Image1->clear();
    OKBtn->setEnabled(false);
    HelpBtn->setEnabled(false);
}

const myObject* TIndexDlg::Entry(int row) const {
    // Row -1, which currentRow gives when nothing is selected, and any row past the end both give
    // null.
    return row >= 0 && static_cast<std::size_t>(row) < entries_.size() ? &entries_[row] : nullptr;
}

myObject* TIndexDlg::Selected() {
    // Entry's result is made writable again because entries_ belongs to this dialog and OKBtnClick
    // stores the completed document path in it.
    return const_cast<myObject*>(Entry(theList->currentRow()));
}

std::string TIndexDlg::Resolved(const std::string& path) const {
    return ResolveCase(CompleteIndexPath(ToStd(IndexFileName), path));
}

void TIndexDlg::ShowPicture(const QString& path) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    // A picture that cannot be read leaves the image empty instead of keeping the previous entry's
    // picture.
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

void TIndexDlg::theListClick() {
    // Cleared first so the name of an earlier entry's picture never stays with a blank or
    // different image.
    Image1->setAccessibleName(QString());
    OKBtn->setEnabled(true);
    HelpBtn->setEnabled(true);
    const myObject* entry = Selected();
    // The document decides the rest: without it OK and Help stay off and no picture shows,
    // whatever else the entry names.
    if (!entry || !FileExistsUnquoted(Resolved(entry->Document))) {
        OKBtn->setEnabled(false);
        HelpBtn->setEnabled(false);
        Image1->clear();
        return;
    }
    const std::string picture = Resolved(entry->Picture);
    if (!entry->Picture.empty() && FileExistsUnquoted(picture))
        ShowPicture(FromStd(picture));
    else
        Image1->clear();
    // Only a picture that was actually read gets a name for screen readers.
    if (!Image1->pixmap().isNull())
        Image1->setAccessibleName(QStringLiteral("Picture of ") + theList->currentItem()->text());
    HelpBtn->setEnabled(!entry->HelpFile.empty() && FileExistsUnquoted(Resolved(entry->HelpFile)));
}

bool TIndexDlg::OKBtnClick() {
    myObject* entry = Selected();
    if (!entry)
        return false;
    const std::string document = Resolved(entry->Document);
    if (!FileExistsUnquoted(document)) {
        ShowMsg(QStringLiteral("File ") + FromStd(entry->Document) + QStringLiteral(" was not found"),
                MsgKind::Error, true);
        return false;
    }
    // From here on the entry keeps its document path completed against the index file's directory.
    entry->Document = CompleteIndexPath(ToStd(IndexFileName), entry->Document);
    Busy = true;
    try {
        if (OpenDocument)
            OpenDocument(FromStd(document));
    } catch (...) {
        Busy = false;
        throw;
    }
    Busy = false;
    accept();
    return true;
}

void TIndexDlg::theListDblClick() {
    // A failed OK has already shown its message, but here the dialog closes anyway, unlike a click
    // on OK.
    if (!OKBtnClick())
        reject();
}

void TIndexDlg::HelpBtnClick() {
    const myObject* entry = Selected();
    if (!entry)
        return;
    TAddHelpDlg help(this);
    help.SubjectTitle = theList->currentItem()->text();
    const std::string helpFile = Resolved(entry->HelpFile);
    // Checked again because the help file can vanish between the list click and the Help click.
    if (entry->HelpFile.empty() || !FileExistsUnquoted(helpFile))
        return;
    help.HelpFileName = FromStd(helpFile);
    help.SetupWindow();
    // Once SetupWindow has set ShownInHelpViewer, the modal dialog is not run.
    if (!help.ShownInHelpViewer)
        help.exec();
}

} // namespace bramoli

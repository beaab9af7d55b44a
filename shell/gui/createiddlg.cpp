/*
 * Collects an executable name, a destination and a file list, and hands them to Pack. The
 * constructor fills the destination and the list from a memory file in the program directory, and
 * Remember writes them back when Pack calls its Remember callback. Focus that enters the
 * destination field opens a directory dialog, so showEvent puts the focus on the name field first.
 * OKBtnClick turns Pack's outcome into messages: a refused name or a stopped step keeps the dialog
 * open, while a finished pack reports any files not found and then closes the dialog.
 */
#include "createiddlg.h"

#include "packing.h"
#include "platform.h"
#include "qtconv.h"
#include "shellglobals.h"
#include "texteditor.h"
#include "textio.h"
#include "widgetnames.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bramoli {

namespace {

// 1 << 20 is 1048576 bytes; a memory file larger than this is not read at all.
constexpr std::uint64_t MaxPackMemoryBytes = 1 << 20;

} // namespace

TCreateIDDlg::TCreateIDDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CreateIDDlg"));
    setWindowTitle(QStringLiteral("Create QUIVAR Distributable"));
    // A title bar without the system menu and its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold));
    setFixedSize(425, 330);
    setModal(true);

    auto* nameLabel = new QLabel(QStringLiteral(".EXE name:"), this);
    nameLabel->setGeometry(12, 10, 200, 16);
    EXENameEdit = Named(new QLineEdit(this), "EXENameEdit");
    EXENameEdit->setGeometry(12, 28, 200, 22);

    auto* dirLabel = new QLabel(QStringLiteral("Destination Directory:"), this);
    dirLabel->setGeometry(12, 58, 300, 16);
    theDirEdit = Named(new QLineEdit(this), "theDirEdit");
    theDirEdit->setGeometry(12, 76, 400, 22);
    // The filter turns focus entering this field into the directory dialog; see eventFilter.
    theDirEdit->installEventFilter(this);

    auto* listLabel = new QLabel(QStringLiteral("Include the following files:"), this);
    listLabel->setGeometry(12, 106, 300, 16);
    thelist = Named(new TTextEditor(this), "thelist");
    thelist->setGeometry(12, 124, 310, 160);
    thelist->setLineWrapMode(QPlainTextEdit::NoWrap);
    BrowseBtn = Named(new QPushButton(QStringLiteral("Browse"), this), "BrowseBtn");
    BrowseBtn->setGeometry(332, 124, 80, 25);
    // As the default button, Browse is pressed by Enter in a field; OK and Cancel are kept from
    // becoming the default.
    BrowseBtn->setDefault(true);

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(120, 296, 80, 25);
    OKBtn->setAutoDefault(false);
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setGeometry(220, 296, 80, 25);
    CancelBtn->setAutoDefault(false);

    connect(BrowseBtn, &QPushButton::clicked, this, &TCreateIDDlg::BrowseBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TCreateIDDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The remembered destination and list; a file that cannot be read, or is far larger than any list
    // a person writes, leaves both empty.
    std::string content, error, destination;
    std::vector<std::string> files;
    const std::string memory = ToStd(MemoryPath());
    // Both the size check and the read must succeed; otherwise both fields stay empty and no
    // message is shown.
    if (CheckReadableFile(memory, error, MaxPackMemoryBytes) && ReadWholeFile(memory, content, error)) {
        DecodePackMemory(content, destination, files);
        theDirEdit->setText(FromStd(destination));
        QStringList lines;
        for (const std::string& f : files)
            lines << FromStd(f);
        // Each remembered file becomes one line, joined with '\n' to match the split on '\n' in
        // Remember and OKBtnClick.
        thelist->setPlainText(lines.join(QLatin1Char('\n')));
    }
}

QString TCreateIDDlg::MemoryPath() {
    return QDir(AppState().ProgramDir).filePath(QLatin1String(PackMemoryFileName));
}

void TCreateIDDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The name field first: focus arriving in the destination field opens the directory dialog.
    EXENameEdit->setFocus(Qt::OtherFocusReason);
}

bool TCreateIDDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == theDirEdit && event->type() == QEvent::FocusIn) {
        // Focus that comes back with the window (after the directory dialog itself) is no new entry.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that returns when the dialog is activated again after the directory dialog closes,
        // or after a popup, would otherwise reopen the directory dialog over and over.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            theDirEditEnter();
    }
    return QDialog::eventFilter(watched, event);
}

void TCreateIDDlg::theDirEditEnter() {
    const auto chosen = ThePlatform().SelectNewDirectory(
        QStringLiteral("Select or type the destination directory (a new one is created)"),
        theDirEdit->text());
    // Cancelling the directory dialog leaves the field as it was.
    if (!chosen)
        return;
    QString dir = *chosen;
    // For example "/home/out" becomes "/home/out/"; a path that already ends with "/" is
    // unchanged.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    theDirEdit->setText(dir);
}

void TCreateIDDlg::BrowseBtnClick() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Select QUIVAR files to include");
    request.DefaultExt = QStringLiteral("QVD");
    request.Filter = QStringLiteral("QUIVAR files|*.QVD|KALMOS files |*.DCK|All files|*.*");
    request.MultiSelect = true;
    const auto chosen = ThePlatform().OpenFileDialog(request);
    if (!chosen)
        return;
    // A single choice may come back only in FileName, with FileNames empty; either way each name
    // is appended as its own line.
    const QStringList names = chosen->FileNames.isEmpty() ? QStringList{chosen->FileName} : chosen->FileNames;
    for (const QString& name : names)
        thelist->appendPlainText(name);
}

void TCreateIDDlg::Remember() {
    std::vector<std::string> files;
    for (const QString& line : thelist->toPlainText().split(QLatin1Char('\n')))
        files.push_back(ToStd(line));
    // Trailing empty lines, such as those left by a final newline, are dropped before saving;
    // empty lines in the middle are kept.
    while (!files.empty() && files.back().empty())
        files.pop_back();
    std::string error;
    // A program folder that cannot be written (an installation of the system) only loses the memory.
    if (!WriteFileAtomically(ToStd(MemoryPath()), EncodePackMemory(ToStd(theDirEdit->text()), files), error))
        qWarning("%s", error.c_str());
}

void TCreateIDDlg::OKBtnClick() {
    TPackRequest request;
    request.ExeName = ToStd(EXENameEdit->text());
    request.DestinationField = ToStd(theDirEdit->text());
    for (const QString& line : thelist->toPlainText().split(QLatin1Char('\n')))
        request.Files.push_back(ToStd(line));
    request.InstallDir = ToStd(ParentOfProgramDir());
    request.WorkingDir = ToStd(QDir::currentPath());
    request.Settings = AppState().Settings;

    TPackCallbacks callbacks;
    callbacks.AskCreate = [](const std::string& question) {
        return ShowMsg(FromStd(question), MsgKind::WarningYesNo, true) == mrYes;
    };
    callbacks.Remember = [this] { Remember(); };
    const TPackResult result = Pack(request, callbacks);
    switch (result.Outcome) {
    case TPackOutcome::NameRefused:
        ShowMsg(QString::fromLatin1(PackNameMessage), MsgKind::Error, true);
        return;
    case TPackOutcome::Stopped: {
        QString message = FromStd(result.Error);
        // The note about copied files is added only when the destination exists as a folder.
        if (QFileInfo(FromStd(result.Destination)).isDir())
            message += QStringLiteral("\n\nThe files copied so far stay in ") + FromStd(result.Destination);
        ShowMsg(message, MsgKind::Error, true);
        return; // the dialog stays open for another try
    }
    case TPackOutcome::Done:
        break;
    }
    // Files that were not found do not fail the pack; they are listed in an information message
    // before the dialog closes.
    if (!result.NotFound.empty()) {
        QStringList names;
        for (const std::string& n : result.NotFound)
            names << FromStd(n);
        ShowMsg(QStringLiteral("These files were found neither in ") + QDir::currentPath() +
                    QStringLiteral(" nor in the engine directory and are not in the package:\n") +
                    names.join(QLatin1Char('\n')),
                MsgKind::Information, true);
    }
    accept();
}

} // namespace bramoli

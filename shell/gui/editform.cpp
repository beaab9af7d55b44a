#include "editform.h"

#include "finddialogs.h"
#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "printjob.h"
#include "qtconv.h"
#include "settings.h"
#include "shellglobals.h"
#include "textcommands.h"
#include "textio.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace bramoli {

namespace {

/// Tabs printed as blanks up to the next multiple of 8 columns.
QString ExpandTabs(const QString& line) {
    // A line without a tab is returned as it is, with no copy.
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(8 - out.size() % 8, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

} // namespace

QStringList DocumentLines(const QTextDocument& document) {
    QStringList lines;
    // Each block is one line, so "a\nb\n" gives the blocks "a", "b" and "" and the result "a",
    // "b"; an empty document gives an empty list.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text();
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool ApplyEditorFont(QWidget& control) {
    const QString name = FromStd(StandardFontName(AppState().Settings.FontIndex));
    // The settings dialog shows 10 for a stored size below 1; a font cannot be smaller than 1 point.
    const int size = AppState().Settings.FontSize < 1 ? 10 : AppState().Settings.FontSize;
    QFont font = control.font();
    // FormPaint runs on every paint and calls update() only on true, so an unchanged font must not
    // be set again.
    if (font.pointSize() == size && font.family().compare(name, Qt::CaseInsensitive) == 0)
        return false;
    font.setFamily(name);
    font.setPointSize(size);
    control.setFont(font);
    return true;
}

bool SetLinePrintFont(TPrintJob& job) {
    // A null canvas means no job is running, and nothing is printed.
    if (!job.Canvas())
        return false;
    QFont font = job.Canvas()->font();
    font.setFamily(QStringLiteral("MS LineDraw"));
    font.setStyleHint(QFont::TypeWriter); // a fixed-pitch font stands in where the named one is missing
    job.Canvas()->setFont(font);
    return true;
}

void PrintTextLine(TPrintJob& job, const QString& line) {
    job.TextOut(job.PrintLeft, job.PrintY, ExpandTabs(line));
    job.NewLine(job.PrintLineHeight);
}

void PrintDocumentLines(TPrintJob& job, const QTextDocument& document) {
    if (!SetLinePrintFont(job))
        return;
    for (const QString& line : DocumentLines(document))
        PrintTextLine(job, line);
}

void TLineBreakStandIns::Choose(const QString& text) {
    map_.clear();
    // Most texts hold none of these; finding that out takes a fast search per character.
    if (std::none_of(Breaks.begin(), Breaks.end(), [&](char16_t b) { return text.contains(QChar(b)); }))
        return;
    // Which breaks and which candidate stand-ins the text holds.
    std::vector<bool> used(Breaks.size(), false);
    // One flag for each of the 6400 private-use characters U+E000..U+F8FF, set when the text
    // already holds it.
    std::vector<bool> taken(PrivateLast - PrivateFirst + 1, false);
    bool controlPictureTaken = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        for (std::size_t k = 0; k < Breaks.size(); ++k)
            if (u == Breaks[k])
                used[k] = true;
        if (u >= PrivateFirst && u <= PrivateLast)
            taken[u - PrivateFirst] = true;
        if (u == CarriageReturnPicture)
            controlPictureTaken = true;
    }
    char16_t next = PrivateFirst;
    // Hands out the lowest private character not yet used or taken, so each break gets a different
    // one: a text holding U+E000, U+2029 and U+FDD0 maps U+2029 to U+E001 and U+FDD0 to U+E002.
    // Gives 0 once the range is used up.
    const auto freePrivate = [&]() -> char16_t {
        while (next <= PrivateLast && taken[next - PrivateFirst])
            ++next;
        return next <= PrivateLast ? next++ : 0;
    };
    for (std::size_t k = 0; k < Breaks.size(); ++k) {
        if (!used[k])
            continue;
        // A lone CR shows as the control picture when the text has none of its own.
        char16_t standIn = 0;
        if (Breaks[k] == u'\r' && !controlPictureTaken)
            standIn = CarriageReturnPicture;
        else
            standIn = freePrivate();
        if (standIn != 0) // a text using all 6400 private characters keeps its breaks
            map_.push_back({QChar(Breaks[k]), QChar(standIn)});
    }
}

void TLineBreakStandIns::Hide(QString& line) const {
    for (const auto& [brk, standIn] : map_)
        line.replace(brk, standIn);
}

void TLineBreakStandIns::Restore(QString& line) const {
    for (const auto& [brk, standIn] : map_)
        line.replace(standIn, brk);
}

bool LoadTextFile(const QString& path, QPlainTextEdit& control, TTextFileShape& shape, QString& error) {
    TTextFileShape loaded;
    // The control takes the lines joined by LF in one piece.
    std::string joined, why;
    if (!ReadTextFile(Unquote(ToStd(path)), joined, loaded, why)) {
        error = FromStd(why);
        return false;
    }
    // The joined bytes are freed before the control builds its document, so a large file is not
    // held twice.
    QString text = QString::fromUtf8(joined.data(), static_cast<qsizetype>(joined.size()));
    joined.clear();
    joined.shrink_to_fit();
    loaded.StandIns.Choose(text);
    loaded.StandIns.Hide(text);
    control.setPlainText(text);
    // The caller's shape is replaced only on success; on failure it and the control's text stay as
    // they were.
    shape = std::move(loaded);
    return true;
}

bool LoadTextFile(const QString& path, QPlainTextEdit& control, TextEncoding& encoding, QString& error) {
    TTextFileShape shape;
    if (!LoadTextFile(path, control, shape, error))
        return false;
    encoding = shape.Encoding;
    return true;
}

std::string SavedTextBytes(const QTextDocument& document, const TTextFileShape& shape, int* unmappable,
                           std::string_view emptyLine) {
    std::vector<std::string> lines;
    // Unlike DocumentLines this keeps the final empty block, which is how EncodeTextFile tells a
    // text ending in a line break from one that does not.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        shape.StandIns.Restore(line);
        lines.push_back(line.toStdString());
    }
    return EncodeTextFile(std::move(lines), shape, unmappable, emptyLine);
}

TEditForm::TEditForm(QWidget* parent) : TDocumentWindow(kindDeckEditor, parent) {
    // Counted before the caption is built, so the first editor is "NoName1.DCK".
    ++AppState().EditorsCreated;
    const QString caption =
        QStringLiteral("NoName") + QString::number(AppState().EditorsCreated) + QStringLiteral(".DCK");
    setWindowTitle(caption);
    SetFileName(caption);

    FindDialog = new TFindDialog(this);
    ReplaceDialog = new TReplaceDialog(this);
    // Both dialogs' find buttons go to Find, which copies the search text into both dialogs, so
    // either dialog and Search Again search for the same text.
    connect(FindDialog, &TFindDialog::FindRequested, this, [this] { Find(FindDialog); });
    connect(ReplaceDialog, &TFindDialog::FindRequested, this, [this] { Find(ReplaceDialog); });
    connect(ReplaceDialog, &TReplaceDialog::ReplaceRequested, this, [this] { Replace(ReplaceDialog); });

    Editor = new TTextEditor(this);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    KeepSelectionVisible(*Editor);
    const TTextPopupMenu menu = CreateTextPopupMenu(this, Editor);
    PopupMenu1 = menu.Menu;
    Comment1 = menu.Comment1;
    Undo1 = menu.Undo1;
    Cut1 = menu.Cut1;
    Copy1 = menu.Copy1;
    Paste1 = menu.Paste1;
    SelectAll1 = menu.SelectAll1;
    // The editor covers the window, so its viewport's paints are watched to re-apply the font
    // (eventFilter).
    Editor->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Editor);

    // Cleared again in closeEvent and in the base destructor.
    AppState().EditForm = this;
    FormPaint();
}

TEditForm::~TEditForm() = default;

bool TEditForm::Modified() const {
    return Editor->document()->isModified();
}
void TEditForm::SetModified(bool modified) {
    Editor->document()->setModified(modified);
}
QStringList TEditForm::Lines() const {
    return DocumentLines(*Editor->document());
}

bool TEditForm::Open(const QString& path) {
    // Hidden while the text is loaded and shown again on both the success and the failure path.
    Editor->hide();
    TTextFileShape shape;
    QString error;
    if (!LoadTextFile(path, *Editor, shape, error)) {
        Editor->show();
        ShowMsg(error, MsgKind::Error, true);
        return false;
    }
    // The kind follows the new path: 1000 for a deck, else 7000.
    shape_ = std::move(shape);
    SetKind(EditorKindFor(ToStd(path)));
    setWindowTitle(path);
    SetFileName(path);
    Editor->show();
    // A newly opened file starts at its top left corner and counts as unmodified.
    Editor->horizontalScrollBar()->setValue(0);
    Editor->verticalScrollBar()->setValue(0);
    SetModified(false);
    return true;
}

bool TEditForm::Save() {
    const std::string name = Unquote(ToStd(FileName()));
    int unmappable = 0;
    const std::string bytes = SavedTextBytes(*Editor->document(), shape_, &unmappable);
    std::string error;
    if (!WriteFileAtomically(name, bytes, error)) {
        ShowMsg(FromStd(error), MsgKind::Error, true);
        return false;
    }
    SetModified(false);
    // The file has been written by now; this is only a notice that some characters became "?".
    if (unmappable > 0)
        ShowMsg(FromStd(name) + QStringLiteral(" is kept in the Windows-1252 encoding, which cannot hold ") +
                    QString::number(unmappable) +
                    QStringLiteral(" of the characters typed; they were written as \"?\"."),
                MsgKind::Information, true);
    return true;
}

bool TEditForm::FormCloseQuery() {
    if (!Modified())
        return true;
    const QString name = FileName().isEmpty() ? QStringLiteral("This file") : FileName();
    // For an unnamed text, the main window's Save as handler is used when one is set, else this
    // window's own file dialog.
    return AskSaveChanges(name, [this] {
        if (!FileName().isEmpty())
            return Save();
        return AppState().SaveAsHandler ? AppState().SaveAsHandler(*this) : SaveWithDialog();
    });
}

bool TEditForm::SaveWithDialog() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Saving window ") + windowTitle();
    request.Filter = QStringLiteral("KALMOS files|*.DCK|All files|*.*");
    request.FileName = QStringLiteral("*.DCK");
    request.DefaultExt = QStringLiteral("DCK");
    const auto chosen = ThePlatform().SaveFileDialog(request);
    // A cancelled dialog gives false, so the window stays open with its text.
    return chosen && SaveAs(chosen->FileName);
}

void TEditForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Cleared only when the close is accepted; a cancelled close keeps the window as EditForm.
    AppState().EditForm = nullptr;
}

void TEditForm::paintEvent(QPaintEvent* event) {
    FormPaint();
    TDocumentWindow::paintEvent(event);
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event) {
    // The editor covers the whole window, so its paint is the window's paint.
    if (watched == Editor->viewport() && event->type() == QEvent::Paint)
        FormPaint();
    return TDocumentWindow::eventFilter(watched, event);
}

void TEditForm::FormPaint() {
    if (ApplyEditorFont(*Editor))
        update();
}

void TEditForm::Find(TFindDialog* sender) {
    // The text is read before the search and then given to both dialogs.
    const QString what = sender->FindText();
    FindInEditor(*Editor, *sender);
    FindDialog->SetFindText(what);
    ReplaceDialog->SetFindText(what);
}

void TEditForm::Replace(TReplaceDialog* sender) {
    ReplaceInEditor(*Editor, *sender);
    emit MenuUpdateNeeded();
}

void TEditForm::Comment1Click() {
    ToggleLineComment(*Editor);
}

void TEditForm::PopupMenu1Popup() {
    UpdateTextPopupMenu({PopupMenu1, Comment1, Undo1, Cut1, Copy1, Paste1, SelectAll1}, *Editor);
}

void TEditForm::PrintOn(TPrintJob& job) {
    PrintDocumentLines(job, *Editor->document());
}

TWindowCapabilities TEditForm::Capabilities() const {
    TWindowCapabilities c;
    // Undo goes to the editor created last, as the Edit menu always did.
    c.Undo = TUndoTarget::LastEditor;
    c.Cut = c.Copy = c.Paste = c.Find = c.Replace = c.SearchAgain = true;
    c.Save = c.SaveAs = c.HoldsDeck = c.Print = true;
    c.SaveAsName = TSaveAsName::OwnFileName;
    c.DefaultExt = DefaultExtensionOf(kindDeckEditor);
    // Calculate and Compile depend on the file name, so they change after Save as.
    const std::string name = ToStd(FileName());
    c.Calculate = IsDeckFile(name);
    c.Compile = IsModuleSource(name);
    return c;
}

bool TEditForm::SaveAs(const QString& name) {
    // The window takes the new name only when the text was written under it.
    const QString oldName = FileName();
    const QString oldCaption = windowTitle();
    SetFileName(name);
    setWindowTitle(name);
    if (Save())
        return true;
    SetFileName(oldName);
    setWindowTitle(oldCaption);
    return false;
}

void TEditForm::EditUndo() {
    Editor->undo();
}
void TEditForm::EditCut() {
    Editor->cut();
}
void TEditForm::EditCopy() {
    Editor->copy();
}
void TEditForm::EditPaste() {
    Editor->paste();
}
void TEditForm::ShowFind() {
    FindDialog->Execute();
}
void TEditForm::ShowReplace() {
    ReplaceDialog->Execute();
}
void TEditForm::RepeatFind() {
    Find(FindDialog);
}
void TEditForm::RepeatReplace() {
    Replace(ReplaceDialog);
}

} // namespace bramoli

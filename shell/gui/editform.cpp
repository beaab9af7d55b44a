#include "editform.h"

#include "finddialogs.h"
#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "printjob.h"
#include "qtconv.h"
#include "settings.h"
#include "shellglobals.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace bramoli {

namespace {

const QString CommentMark = QStringLiteral("*\\");

QTextDocument::FindFlags SearchFlags(const TFindDialog& dialog) {
    QTextDocument::FindFlags flags;
    if (dialog.MatchCase())
        flags |= QTextDocument::FindCaseSensitively;
    if (dialog.WholeWord())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

/// Tabs printed as blanks up to the next multiple of 8 columns.
QString ExpandTabs(const QString& line) {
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
    if (font.pointSize() == size && font.family().compare(name, Qt::CaseInsensitive) == 0)
        return false;
    font.setFamily(name);
    font.setPointSize(size);
    control.setFont(font);
    return true;
}

bool SetLinePrintFont(TPrintJob& job) {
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

bool LoadTextFile(const QString& path, QPlainTextEdit& control, TextEncoding& encoding, QString& error) {
    QFile file(FromStd(Unquote(ToStd(path))));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    encoding = DetectEncoding(view);
    QString text;
    if (encoding == TextEncoding::Utf8) {
        text = QString::fromUtf8(bytes);
    } else {
        const std::string utf8 = DecodeText(view, encoding);
        text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    bytes.clear();
    // The text control breaks lines at LF, CR LF and a lone CR itself, in one pass.
    control.setPlainText(text);
    return true;
}

TEditForm::TEditForm(QWidget* parent) : TDocumentWindow(kindDeckEditor, parent) {
    ++AppState().EditorsCreated;
    const QString caption =
        QStringLiteral("NoName") + QString::number(AppState().EditorsCreated) + QStringLiteral(".DCK");
    setWindowTitle(caption);
    SetFileName(caption);

    FindDialog = new TFindDialog(this);
    ReplaceDialog = new TReplaceDialog(this);
    connect(FindDialog, &TFindDialog::FindRequested, this, [this] { Find(FindDialog); });
    connect(ReplaceDialog, &TFindDialog::FindRequested, this, [this] { Find(ReplaceDialog); });
    connect(ReplaceDialog, &TReplaceDialog::ReplaceRequested, this, [this] { Replace(ReplaceDialog); });

    PopupMenu1 = new QMenu(this);
    Comment1 = PopupMenu1->addAction(QStringLiteral("Comment"), this, &TEditForm::Comment1Click);
    PopupMenu1->addSeparator();
    Undo1 = PopupMenu1->addAction(QStringLiteral("Undo"), this, [this] { Editor->undo(); });
    PopupMenu1->addSeparator();
    Cut1 = PopupMenu1->addAction(QStringLiteral("Cut"), this, [this] { Editor->cut(); });
    Copy1 = PopupMenu1->addAction(QStringLiteral("Copy"), this, [this] { Editor->copy(); });
    Paste1 = PopupMenu1->addAction(QStringLiteral("Paste"), this, [this] { Editor->paste(); });
    PopupMenu1->addSeparator();
    SelectAll1 = PopupMenu1->addAction(QStringLiteral("Select All"), this, [this] { Editor->selectAll(); });

    Editor = new QPlainTextEdit(this);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    // The selection stays visible while the focus is in a find dialog.
    QPalette palette = Editor->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    Editor->setPalette(palette);
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(Editor->viewport()->mapToGlobal(pos));
    });
    Editor->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Editor);

    AppState().EditForm = this;
    FormPaint();
}

TEditForm::~TEditForm() = default;

bool TEditForm::Modified() const { return Editor->document()->isModified(); }
void TEditForm::SetModified(bool modified) { Editor->document()->setModified(modified); }
QStringList TEditForm::Lines() const { return DocumentLines(*Editor->document()); }

bool TEditForm::Open(const QString& path) {
    Editor->hide();
    TextEncoding encoding = TextEncoding::Utf8;
    QString error;
    if (!LoadTextFile(path, *Editor, encoding, error)) {
        Editor->show();
        ShowMsg(path + QStringLiteral(" cannot be opened: ") + error, 0, true);
        return false;
    }
    encoding_ = encoding;
    SetKind(EditorKindFor(ToStd(path)));
    setWindowTitle(path);
    SetFileName(path);
    Editor->show();
    Editor->horizontalScrollBar()->setValue(0);
    Editor->verticalScrollBar()->setValue(0);
    SetModified(false);
    return true;
}

bool TEditForm::Save() {
    const QString name = FromStd(Unquote(ToStd(FileName())));
    std::vector<std::string> lines;
    int unmappable = 0;
    for (const QString& line : Lines()) {
        int lost = 0;
        lines.push_back(EncodeText(line.toStdString(), encoding_, &lost));
        unmappable += lost;
    }
    const std::string bytes = JoinLinesCrLf(lines);

    QSaveFile file(name);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
    if (ok)
        ok = file.commit();
    if (!ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        ShowMsg(name + QStringLiteral(" could not be saved: ") + reason, 0, true);
        return false;
    }
    SetModified(false);
    if (unmappable > 0)
        ShowMsg(name + QStringLiteral(" is kept in the Windows-1252 encoding, which cannot hold ") +
                    QString::number(unmappable) +
                    QStringLiteral(" of the characters typed; they were written as \"?\"."),
                1, true);
    return true;
}

bool TEditForm::FormCloseQuery() {
    if (!Modified())
        return true;
    const QString name = FileName().isEmpty() ? QStringLiteral("This file") : FileName();
    const int answer = ShowMsg(name + QStringLiteral(" has been changed.  Save it?"), 7, false);
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false;
    // A window that cannot be saved stays open, so its text is not lost.
    if (!FileName().isEmpty())
        return Save();
    return AppState().SaveAsHandler ? AppState().SaveAsHandler(*this) : SaveWithDialog();
}

bool TEditForm::SaveWithDialog() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Saving window ") + windowTitle();
    request.Filter = QStringLiteral("KALMOS files|*.DCK|All files|*.*");
    request.FileName = QStringLiteral("*.DCK");
    request.DefaultExt = QStringLiteral("DCK");
    const auto chosen = ThePlatform().SaveFileDialog(request);
    if (!chosen)
        return false;
    SetFileName(chosen->FileName);
    setWindowTitle(chosen->FileName);
    return Save();
}

void TEditForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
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
    const QString what = sender->FindText();
    const QTextCursor cursor = Editor->textCursor();
    const int start = cursor.hasSelection() ? cursor.selectionEnd() : cursor.position();
    const QTextCursor found =
        what.isEmpty() ? QTextCursor() : Editor->document()->find(what, start, SearchFlags(*sender));
    if (found.isNull()) {
        Beep();
    } else {
        Editor->setFocus();
        Editor->setTextCursor(found);
    }
    FindDialog->SetFindText(what);
    ReplaceDialog->SetFindText(what);
}

void TEditForm::Replace(TReplaceDialog* sender) {
    const QString what = sender->FindText();
    const QString with = sender->ReplaceText();
    if (what.isEmpty()) {
        Beep();
        emit MenuUpdateNeeded();
        return;
    }
    const auto flags = SearchFlags(*sender);
    QTextDocument* document = Editor->document();
    QTextCursor cursor = Editor->textCursor();
    cursor.beginEditBlock();
    // The selection is replaced when it is the search text in any letter case, whatever the options.
    if (cursor.hasSelection() && cursor.selectedText().compare(what, Qt::CaseInsensitive) == 0) {
        cursor.insertText(with);
        Editor->setTextCursor(cursor);
    }
    QTextCursor found = document->find(what, cursor.selectionStart(), flags);
    while (!found.isNull() && sender->ReplaceAll()) {
        found.insertText(with);
        found = document->find(what, found.selectionStart(), flags);
    }
    cursor.endEditBlock();
    if (found.isNull()) {
        Beep();
    } else {
        Editor->setFocus();
        Editor->setTextCursor(found);
    }
    emit MenuUpdateNeeded();
}

void TEditForm::Comment1Click() {
    const QTextCursor selection = Editor->textCursor();
    if (!selection.hasSelection())
        return;
    QTextDocument* document = Editor->document();
    const int first = document->findBlock(selection.selectionStart()).blockNumber();
    const int last = document->findBlock(selection.selectionEnd()).blockNumber();
    const bool comment = !document->findBlockByNumber(first).text().startsWith(CommentMark);
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (int n = first; n <= last; ++n) {
        const QTextBlock block = document->findBlockByNumber(n);
        edit.setPosition(block.position());
        if (comment) {
            edit.insertText(CommentMark);
        } else if (block.text().startsWith(CommentMark)) {
            edit.setPosition(block.position() + static_cast<int>(CommentMark.size()), QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    }
    edit.endEditBlock();
}

void TEditForm::PopupMenu1Popup() {
    Undo1->setEnabled(Editor->document()->isUndoAvailable());
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    Paste1->setEnabled(clip && clip->hasText());
    const QTextCursor cursor = Editor->textCursor();
    const bool selected = cursor.hasSelection();
    Cut1->setEnabled(selected);
    Copy1->setEnabled(selected);
    Comment1->setEnabled(selected);
    const bool marked =
        selected && Editor->document()->findBlock(cursor.selectionStart()).text().startsWith(CommentMark);
    Comment1->setText(marked ? QStringLiteral("Undo Comment") : QStringLiteral("Comment"));
}

void TEditForm::PrintOn(TPrintJob& job) { PrintDocumentLines(job, *Editor->document()); }

TWindowCapabilities TEditForm::Capabilities() const {
    TWindowCapabilities c;
    // Undo goes to the editor created last, as the Edit menu always did.
    c.Undo = TUndoTarget::LastEditor;
    c.Cut = c.Copy = c.Paste = c.Find = c.Replace = c.SearchAgain = true;
    c.Save = c.SaveAs = c.HoldsDeck = c.Print = true;
    c.SaveAsName = TSaveAsName::OwnFileName;
    c.DefaultExt = DefaultExtensionOf(kindDeckEditor);
    const std::string name = ToStd(FileName());
    c.Calculate = IsDeckFile(name);
    c.Compile = IsModuleSource(name);
    return c;
}

bool TEditForm::SaveAs(const QString& name) {
    SetFileName(name);
    setWindowTitle(name);
    return Save();
}

void TEditForm::EditUndo() { Editor->undo(); }
void TEditForm::EditCut() { Editor->cut(); }
void TEditForm::EditCopy() { Editor->copy(); }
void TEditForm::EditPaste() { Editor->paste(); }
void TEditForm::ShowFind() { FindDialog->Execute(); }
void TEditForm::ShowReplace() { ReplaceDialog->Execute(); }
void TEditForm::RepeatFind() { Find(FindDialog); }
void TEditForm::RepeatReplace() { Replace(ReplaceDialog); }

} // namespace bramoli

#include "quivarform.h"

#include "finddialogs.h"
#include "formprint.h"
#include "formreader.h"
#include "formwriter.h"
#include "lib1.h"
#include "platform.h"
#include "qtconv.h"
#include "qtmetrics.h"
#include "quivarform_highlighter.h"
#include "shellglobals.h"
#include "textcommands.h"
#include "textio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <chrono>

namespace bramoli {

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

bool CopyDocument(const QString& from, const QString& to, QString& error) {
    std::string bytes, why;
    if (!ReadWholeFile(Unquote(ToStd(from)), bytes, why) ||
        !WriteFileAtomically(Unquote(ToStd(to)), bytes, why)) {
        error = FromStd(why);
        return false;
    }
    return true;
}

TQUIVARForm::TQUIVARForm(QWidget* parent) : TDocumentWindow(kindForm, parent) {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    TabControl = new QTabBar(this);
    // Reached with Tab; its arrow keys switch pages like a click on a tab.
    TabControl->setFocusPolicy(Qt::TabFocus);
    TabControl->setAccessibleName(QStringLiteral("Pages"));
    TabControl->setExpanding(false);
    TabControl->setDrawBase(true);
    // Page switches are decided before the tab changes (a refused switch is never shown), so the tab
    // bar's own mouse and wheel handling is taken over in eventFilter. Every other change of the tab
    // (its arrow keys, an accessibility client's press) goes through the same checks afterwards.
    TabControl->installEventFilter(this);
    connect(TabControl, &QTabBar::currentChanged, this, &TQUIVARForm::TabControlChanged);
    TabControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(TabControl->mapToGlobal(pos));
    });

    pageArea_ = new QWidget(this);
    stack_ = new QStackedLayout(pageArea_);
    stack_->setContentsMargins(0, 0, 0, 0);

    Editor = new TTextEditor(pageArea_);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    KeepSelectionVisible(*Editor);
    Editor->viewport()->setMouseTracking(true);
    Editor->viewport()->installEventFilter(this);
    Editor->installEventFilter(this);
    Editor->setAccessibleName(QStringLiteral("Source"));
    stack_->addWidget(Editor);
    highlighter_ = new TSourceHighlighter(Editor->document());
    connect(Editor->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        // EditorChange: every change of the text by the user means the deck is no longer saved.
        if (!loadingEditor_ && (removed > 0 || added > 0))
            AppState().DeckSaved = false;
    });

    const TTextPopupMenu menu = CreateTextPopupMenu(this, Editor);
    PopupMenu1 = menu.Menu;
    Comment1 = menu.Comment1;
    Undo1 = menu.Undo1;
    Cut1 = menu.Cut1;
    Copy1 = menu.Copy1;
    Paste1 = menu.Paste1;
    SelectAll1 = menu.SelectAll1;

    FindDialog = new TFindDialog(this);
    ReplaceDialog = new TReplaceDialog(this);
    connect(FindDialog, &TFindDialog::FindRequested, this, [this] { Find(FindDialog); });
    connect(ReplaceDialog, &TFindDialog::FindRequested, this, [this] { Find(ReplaceDialog); });
    connect(ReplaceDialog, &TReplaceDialog::ReplaceRequested, this, [this] { Replace(ReplaceDialog); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TabControl);
    layout->addWidget(pageArea_, 1);
    TabControl->hide();

    metrics_ = std::make_unique<TQtTextMetrics>();
    controls_ = std::make_unique<TFormControls>(*this);
    PageBox(0);
    ShowPage(0);

    AppState().QUIVARForm = this;
    hide();
}

TQUIVARForm::~TQUIVARForm() {
    // FormDestroy: a closing program leaves the controls to the window's own destruction.
    if (!AppState().AppClosing)
        DisposeContent();
    disposing_ = true;
}

int TQUIVARForm::VerticalScrollBarWidth() const {
    return ScrollBoxes.empty() ? 0 : ScrollBoxes.front()->verticalScrollBar()->sizeHint().width();
}

QWidget* TQUIVARForm::Frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

QScrollArea* TQUIVARForm::PageBox(int page) {
    while (static_cast<int>(ScrollBoxes.size()) <= page) {
        auto* box = new QScrollArea(pageArea_);
        box->setWidgetResizable(false);
        box->setFrameShape(QFrame::NoFrame);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setBackgroundRole(QPalette::Base);
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette white = content->palette();
        white.setColor(QPalette::Window, Qt::white);
        content->setPalette(white);
        box->setWidget(content);
        box->installEventFilter(this);
        box->viewport()->installEventFilter(this);
        content->installEventFilter(this);
        stack_->addWidget(box);
        ScrollBoxes.push_back(box);
        pageContents_.push_back(content);
    }
    return ScrollBoxes[static_cast<std::size_t>(page)];
}

const TTextMetrics& TQUIVARForm::Metrics() const {
    return *metrics_;
}

void TQUIVARForm::SetInputError(int value) {
    AppState().InputError = value;
}

void TQUIVARForm::ShowFormMessage(const FormMessage& message) {
    // The box is answered with the normal cursor, also in the middle of a reading.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    switch (message.Kind) {
    case MessageKind::Error:
        ShowMsg(FromStd(message.Text), MsgKind::Error, message.Beep);
        break;
    case MessageKind::Information:
        ShowMsg(FromStd(message.Text), MsgKind::Information, message.Beep);
        break;
    case MessageKind::Warning:
        ShowMsg(FromStd(message.Text), MsgKind::QuestionYesNo, message.Beep);
        break;
    case MessageKind::BeepOnly:
        Beep();
        break;
    }
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

bool TQUIVARForm::ReadDeck(const QString& fileName) {
    const auto started = std::chrono::steady_clock::now();
    LastReadTimes = {};
    SetFileName(fileName);
    QWidget* frame = Frame();
    // A window on the screen (reading again after the Source page) stays there, its drawing frozen, so
    // it keeps its activation and the user's focus; a new window is shown when the form is built.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);

    AppState().AssignedOutputFiles.clear();
    DisposeContent();
    TCompiling* progress = AppState().Compiling;
    if (progress) {
        progress->show();
        progress->Update(0);
    }
    ReadOptions options;
    options.UnitSystem = AppState().Settings.UnitSystem == PrimaryUnits ? PrimaryUnits : SecondaryUnits;
    options.Progress = [progress](int line) {
        if (progress)
            progress->Update(line);
    };
    options.Message = [this](const FormMessage& message) { ShowFormMessage(message); };
    // Text pictures take the size of their text as the window draws it.
    const TQtPictureInfo pictures;
    options.Pictures = &pictures;
    auto step = std::chrono::steady_clock::now();
    const ReadResult result = ReadFormDocument(ToStd(fileName), doc_, options);
    LastReadTimes.Reading = MillisecondsSince(step);
    for (const std::string& name : result.AssignedOutputFiles)
        AppState().AssignedOutputFiles << FromStd(name);
    // A document that cannot be opened leaves the error flag as it was (and the progress window up).
    if (!result.OpenFailed)
        AppState().InputError = result.InputError;
    errorLine_ = result.SelectLine;
    const bool succeeded = !result.OpenFailed && result.InputError == 0;
    if (succeeded && progress)
        progress->FormDeactivate();

    RebuildTabs(succeeded);
    const bool stopped = AppState().InputError != 0;
    if (!stopped) {
        for (std::size_t p = 0; p < doc_.Pages.size(); ++p)
            PageBox(static_cast<int>(p));
        TLayoutOptions layoutOptions;
        layoutOptions.ClientWidth = pageArea_->width();
        const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        if (screen)
            layoutOptions.ScreenWidth = screen->geometry().width();
        step = std::chrono::steady_clock::now();
        layout_ = LayoutForm(doc_, result.InitialChanges, *metrics_, layoutOptions);
        LastReadTimes.Layout = MillisecondsSince(step);
        std::vector<QWidget*> pages(pageContents_.begin(), pageContents_.begin() + doc_.Pages.size());
        step = std::chrono::steady_clock::now();
        // The main page gets its controls now, a tab window's page when it is first shown (ShowPage):
        // a large form opens with the controls of one page instead of all.
        controls_->Prepare(pages);
        BuildPageControls(0);
        LastReadTimes.Build = MillisecondsSince(step);
        // Pages without their controls yet scroll by the layout, which covers every page.
        for (std::size_t p = 0; p < doc_.Pages.size(); ++p)
            if (!controls_->PageBuilt(static_cast<int>(p)))
                SetScrollBar(static_cast<int>(p));
    }
    setUpdatesEnabled(true);

    const bool pictureError = stopped && result.SelectLine != 0;
    if (stopped) {
        QApplication::restoreOverrideCursor();
        // A form page cannot be shown; a window with a Source page shows its text instead, any other
        // window cannot show the form at all when a picture failed.
        if (!HasSourcePage()) {
            frame->hide();
            // Last, as the program ends.
            if (pictureError && EndProgram)
                EndProgram();
        }
        return false;
    }

    setWindowTitle(fileName);
    const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (layout_.Maximized) {
        frame->showMaximized();
    } else {
        if (layout_.ClientWidth > 0) {
            // The page's vertical scroll bar is always shown: the form gets its width beside it. The
            // frame's own borders are its margins: a frame not yet shown has not sized the form in it,
            // so their widths cannot be told apart from each other's.
            const QMargins border = frame != this ? frame->contentsMargins() : QMargins();
            frame->resize(border.left() + layout_.ClientWidth + VerticalScrollBarWidth() + border.right(),
                          screen ? screen->availableGeometry().height() - 70 : frame->height());
        }
        if (frame != this)
            frame->move(0, 0);
        frame->showNormal();
    }
    if (!HasSourcePage()) {
        currentPage_ = PageOfTab(TabControl->currentIndex());
        ShowPage(currentPage_);
    }
    frame->show();
    QApplication::restoreOverrideCursor();
    LastReadTimes.Total = MillisecondsSince(started);
    return succeeded;
}

bool TQUIVARForm::BuildPageControls(int page) {
    if (!controls_->BuildPage(page))
        return false;
    QWidget* content = pageContents_[static_cast<std::size_t>(page)];
    WatchControls(page);
    // A click that shows or hides groups changes how far the page scrolls.
    for (const TElementControls& c : controls_->Elements())
        for (QAbstractButton* item : c.Items)
            if (content->isAncestorOf(item))
                connect(item, &QAbstractButton::toggled, this, [this] { SetScrollBar(currentPage_); });
    SetScrollBar(page);
    return true;
}

void TQUIVARForm::DisposeContent() {
    disposing_ = true;
    controls_->Clear();
    // The pages of tab windows are made again by the next reading.
    while (ScrollBoxes.size() > 1) {
        stack_->removeWidget(ScrollBoxes.back());
        delete ScrollBoxes.back();
        ScrollBoxes.pop_back();
        pageContents_.pop_back();
    }
    doc_.Clear();
    layout_ = TFormLayout{};
    if (currentPage_ != 0) {
        currentPage_ = 0;
        if (stack_->currentWidget() != Editor)
            ShowPage(0);
    }
    disposing_ = false;
}

void TQUIVARForm::SetScrollBar(int page) {
    if (page < 0 || page >= static_cast<int>(pageContents_.size()))
        return;
    int range = 0;
    if (page < static_cast<int>(doc_.Pages.size())) {
        range = ScrollRangeOf(layout_, doc_, page);
        if (page < static_cast<int>(layout_.ScrollRange.size()))
            layout_.ScrollRange[static_cast<std::size_t>(page)] = range;
    }
    QWidget* content = pageContents_[static_cast<std::size_t>(page)];
    // Labels are laid out wider than their text (a text line reaches 80 digit widths whatever it
    // says); the page is as wide as what its controls show, so no scroll bar offers empty room.
    int right = 0;
    for (const QObject* child : content->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || w->isHidden())
            continue;
        int width = w->width();
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !qobject_cast<const TmyImage*>(w))
            width = std::min(width, label->sizeHint().width());
        right = std::max(right, w->x() + width);
    }
    const int width = std::max({right, layout_.FormWidth, 0});
    content->resize(width, range);
}

bool TQUIVARForm::CheckactiveInput() {
    AppState().InputError = 0;
    if (auto* field = qobject_cast<TInput*>(QApplication::focusWidget()); field && isAncestorOf(field))
        return field->ExitV();
    return true;
}

bool TQUIVARForm::WriteDeck(const QString& target) {
    WriteOptions options;
    options.Message = [this](const FormMessage& message) { ShowFormMessage(message); };
    const WriteResult result = bramoli::WriteDeck(doc_, ToStd(target), options);
    DeckWritten = result.DeckWritten;
    if (DeckWritten)
        SetFileName(target);
    return DeckWritten;
}

bool TQUIVARForm::DCKChanged() const {
    return doc_.DCKChanged();
}

void TQUIVARForm::ClearModify() {
    doc_.ClearModify();
}

bool TQUIVARForm::CheckAssigns() {
    const std::optional<AssignProblem> problem = bramoli::CheckAssigns(doc_);
    if (!problem)
        return true;
    if (problem->What == AssignProblem::Kind::BlankName) {
        ShowMsg(FromStd(problem->Message.Text), MsgKind::Error, true);
        return false;
    }
    return ShowMsg(FromStd(problem->Message.Text), MsgKind::QuestionYesNo, problem->Message.Beep) == mrYes;
}

QString TQUIVARForm::BeforeCommand() const {
    return FromStd(doc_.State.BeforeCommand);
}
QString TQUIVARForm::AfterCommand() const {
    return FromStd(doc_.State.AfterCommand);
}

bool TQUIVARForm::RestoreFromTemp() {
    if (!QFileInfo::exists(TempDocumentName))
        return false;
    QString error;
    if (!CopyDocument(TempDocumentName, FileName(), error)) {
        ShowMsg(error, MsgKind::Error, true);
        return false;
    }
    return true;
}

bool TQUIVARForm::RenewSavedState() {
    QString error;
    if (CopyDocument(FileName(), TempDocumentName, error))
        return true;
    ShowMsg(error, MsgKind::Error, true);
    return false;
}

namespace {

/// The field a value command of the Edit menu works on: the focused value field of the window.
TInput* FocusedValueField(const QWidget& window) {
    auto* field = qobject_cast<TInput*>(QApplication::focusWidget());
    return field && window.isAncestorOf(field) ? field : nullptr;
}

} // namespace

bool TQUIVARForm::FormCloseQuery() {
    if (!DCKChanged() && AppState().DeckSaved)
        return true;
    // A text that is no value cannot be saved: the question is whether to give the changes up, not
    // whether to save them, which could only show the same complaint again.
    if (TInput* field = SourcePageShown() ? nullptr : FocusedValueField(*this)) {
        if (const QString problem = field->Problem(); !problem.isEmpty()) {
            const QString question = problem + QStringLiteral(".  Discard the changes to ") + FileName() +
                                     QStringLiteral(" and close it?");
            if (ShowMsg(question, MsgKind::QuestionYesNo, true) != mrYes) {
                field->setFocus(Qt::OtherFocusReason);
                field->selectAll();
                return false;
            }
            RestoreFromTemp();
            doc_.ClearModify();
            AppState().InputError = 0;
            AppState().DeckSaved = true;
            return true;
        }
    }
    const int answer =
        ShowMsg(FileName() + QStringLiteral(" has been changed.  Save it?"), MsgKind::YesNoCancel, false);
    if (answer == mrYes) {
        if (SourcePageShown()) {
            // Text typed on the Source page, or a text the form cannot be read from, is only in the
            // editor: it is what the user wants saved. So is the text of a form given up by a save of
            // the source (the form is read again only on the switch to a form page).
            if (AppState().InputError == 0 && !Editor->document()->isModified() && !doc_.Elements.empty())
                WriteDeck(FileName());
            else
                DeckWritten = SaveEditorLines(FileName());
        } else {
            // A form page saves its values; a field whose text is no value in range is shown to the
            // user first, and the window stays open.
            if (!CheckactiveInput())
                return false;
            WriteDeck(FileName());
        }
        if (!DeckWritten)
            return false;
        Editor->document()->setModified(false);
        AppState().DeckSaved = true;
        return true;
    }
    if (answer == mrNo) {
        RestoreFromTemp();
        // Answered: closing after this question (the main window's Exit and Open) does not ask again.
        doc_.ClearModify();
        AppState().DeckSaved = true;
        return true;
    }
    return false;
}

bool TQUIVARForm::QuerySave() {
    return FormCloseQuery();
}

void TQUIVARForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Closing: a field left with a wrong text (the user chose not to save it) is not checked when the
    // window takes the focus from it.
    disposing_ = true;
    event->accept();
}

bool TQUIVARForm::Modified() const {
    return DCKChanged() || !AppState().DeckSaved;
}

bool TQUIVARForm::Save() {
    if (Kind() == kindFormSource) {
        if (!SaveSource())
            return false;
        if (!SaveEditorLines(FileName()) || !SaveEditorLines(TempDocumentName))
            return false;
        AppState().DeckSaved = true;
        return true;
    }
    if (!CheckactiveInput())
        return false;
    if (!WriteDeck(FileName()))
        return false;
    // The Source page shows what is on disk now.
    if (HasSourcePage())
        LoadEditor(FileName());
    if (!RenewSavedState())
        return false;
    AppState().DeckSaved = true;
    return true;
}

bool TQUIVARForm::SaveAs(const QString& name) {
    if (Kind() == kindFormSource) {
        const QString oldName = FileName();
        const QString oldTitle = windowTitle();
        SetFileName(name);
        setWindowTitle(name);
        if (!SaveSource() || !SaveEditorLines(name)) {
            // The window keeps the name its text was last written under.
            SetFileName(oldName);
            setWindowTitle(oldTitle);
            return false;
        }
        AppState().DeckSaved = true;
        return true;
    }
    setWindowTitle(name);
    if (!WriteDeck(name))
        return false;
    AppState().DeckSaved = true;
    return true;
}

TWindowCapabilities TQUIVARForm::Capabilities() const {
    TWindowCapabilities c;
    const bool source = Kind() == kindFormSource;
    c.Undo = source ? TUndoTarget::Self : TUndoTarget::None;
    c.Cut = c.Copy = c.Paste = true;
    c.Find = c.Replace = c.SearchAgain = source;
    c.Save = c.SaveAs = c.HoldsDeck = c.Print = c.Calculate = true;
    c.SaveAsName = TSaveAsName::DeckName;
    c.DefaultExt = DefaultExtensionOf(kindFormSource);
    return c;
}

void TQUIVARForm::ConvertUnits(int oldSystem, int newSystem) {
    if (oldSystem == newSystem)
        return;
    const int unreadable = doc_.ConvertUnits(oldSystem, newSystem);
    for (int k = 0; k < unreadable; ++k)
        Beep();
    if (controls_->Elements().empty())
        return;
    for (std::size_t e = 0; e < doc_.Elements.size(); ++e)
        if (doc_.Elements[e].Kind == ElementKind::ValueInput)
            ResizeUnitLabel(layout_, doc_, static_cast<int>(e), *metrics_);
    controls_->ShowValues();
    controls_->ApplyGeometry();
    update();
}

void TQUIVARForm::EditUndo() {
    Editor->undo();
}

void TQUIVARForm::EditCut() {
    if (Kind() == kindFormSource)
        Editor->cut();
    else if (TInput* field = FocusedValueField(*this))
        field->cut();
}

void TQUIVARForm::EditCopy() {
    if (Kind() == kindFormSource)
        Editor->copy();
    else if (TInput* field = FocusedValueField(*this))
        field->copy();
}

void TQUIVARForm::EditPaste() {
    if (Kind() == kindFormSource)
        Editor->paste();
    else if (TInput* field = FocusedValueField(*this))
        field->paste();
}

void TQUIVARForm::PrintOn(TPrintJob& job) {
    if (Kind() == kindFormSource)
        SourcePrint(job);
    else
        Print(job);
}

void TQUIVARForm::Print(TPrintJob& job) {
    PrintForm(job, doc_, layout_, logicalDpiY());
}

void TQUIVARForm::SourcePrint(TPrintJob& job) {
    PrintDocumentLines(job, *Editor->document());
}

} // namespace bramoli

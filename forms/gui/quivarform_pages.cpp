// The form window's pages: the tabs, the switches between the form pages and the Source page, and
// activation.
#include "quivarform.h"

#include "editform.h"
#include "qtconv.h"
#include "quivarform_highlighter.h"
#include "shellglobals.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTabBar>
#include <QTextBlock>

namespace bramoli {

namespace {

const QString SourceTab = QStringLiteral("Source");
const QString MainTab = QStringLiteral("Main");

} // namespace

void TQUIVARForm::ClearTabs() {
    const QSignalBlocker block(TabControl);
    while (TabControl->count() > 0)
        TabControl->removeTab(TabControl->count() - 1);
    TabControl->hide();
}

void TQUIVARForm::AddSourceTab() {
    const QSignalBlocker block(TabControl);
    if (!HasSourcePage())
        TabControl->insertTab(0, SourceTab);
    TabControl->show();
}

int TQUIVARForm::TabCount() const {
    return TabControl->count();
}

QString TQUIVARForm::TabText(int index) const {
    return TabControl->tabText(index);
}

int TQUIVARForm::FindTab(const QString& name) const {
    for (int i = 0; i < TabControl->count(); ++i)
        if (TabControl->tabText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TQUIVARForm::HasSourcePage() const {
    return TabControl->count() > 0 && TabControl->tabText(0) == SourceTab;
}

bool TQUIVARForm::SourcePageShown() const {
    return HasSourcePage() && TabControl->currentIndex() == 0;
}

int TQUIVARForm::ShownPage() const {
    return currentPage_;
}

int TQUIVARForm::PageOfTab(int index) const {
    const int page = HasSourcePage() ? index - 1 : index;
    return std::max(page, 0);
}

void TQUIVARForm::RebuildTabs(bool succeeded) {
    const QSignalBlocker block(TabControl);
    const bool source = HasSourcePage();
    const bool sourceSelected = SourcePageShown();
    // A reading that stopped keeps the tabs there were, so the user can go back to the form once the
    // source is mended; a complete one gives exactly the document's pages.
    if (succeeded)
        while (TabControl->count() > (source ? 1 : 0))
            TabControl->removeTab(TabControl->count() - 1);
    const auto add = [&](const QString& name) {
        if (FindTab(name) < 0)
            TabControl->addTab(name);
    };
    if (doc_.HasTabWindows) {
        for (std::size_t p = 0; p < doc_.Pages.size(); ++p)
            add(p == 0 ? MainTab : FromStd(doc_.Pages[p].Name));
    } else if (source && succeeded) {
        add(MainTab);
    }
    if (sourceSelected)
        TabControl->setCurrentIndex(0);
    TabControl->setVisible(TabControl->count() > 0);
}

void TQUIVARForm::ShowFormPage() {
    ClearTabs();
    currentPage_ = 0;
    ShowPage(0);
    SetKind(kindForm);
}

void TQUIVARForm::ShowPage(int page) {
    if (page < 0) {
        stack_->setCurrentWidget(Editor);
        return;
    }
    QScrollArea* box = PageBox(page);
    BuildPageControls(page);
    stack_->setCurrentWidget(box);
}

bool TQUIVARForm::SelectTab(int index) {
    if (index < 0 || index >= TabControl->count())
        return false;
    // The tab shown already: its page is shown again (the page change alone).
    if (index == TabControl->currentIndex()) {
        TabControlChange();
        return true;
    }
    const QString target = TabControl->tabText(index);
    if (!TabControlChanging(index))
        return false;
    // A reading on the way may have rebuilt the tabs: the target is found again by its name.
    int now = FindTab(target);
    if (now < 0)
        now = HasSourcePage() && TabControl->count() > 1 ? 1 : 0;
    {
        const QSignalBlocker block(TabControl);
        TabControl->setCurrentIndex(now);
    }
    TabControlChange();
    return true;
}

int TQUIVARForm::ShownTab() const {
    if (HasSourcePage() && stack_->currentWidget() == Editor)
        return 0;
    return currentPage_ + (HasSourcePage() ? 1 : 0);
}

void TQUIVARForm::TabControlChanged(int index) {
    const int shown = ShownTab();
    if (index == shown || shown >= TabControl->count())
        return;
    {
        const QSignalBlocker block(TabControl);
        TabControl->setCurrentIndex(shown);
    }
    SelectTab(index);
}

bool TQUIVARForm::SwitchToTab(const std::string& name) {
    const int index = FindTab(FromStd(name));
    if (index < 0 || (HasSourcePage() && index == 0))
        return false;
    return SelectTab(index);
}

void TQUIVARForm::ShowSourceLine(int lineNumber) {
    if (!HasSourcePage())
        return;
    if (!SelectTab(0))
        return;
    SelectSourceLine(lineNumber);
}

bool TQUIVARForm::TabControlChanging(int newIndex) {
    (void)newIndex;
    SourceShown = SourcePageShown();
    if (!HasSourcePage()) {
        PageBox(currentPage_)->verticalScrollBar()->setValue(0);
        return true;
    }
    SourceTopLine = Editor->verticalScrollBar()->value();
    SourceCaret = Editor->textCursor().position();
    if (!SourceShown) {
        if (!CheckactiveInput())
            return false;
        // Scrolled back only when the switch goes ahead: a refused switch keeps the field in view.
        PageBox(currentPage_)->verticalScrollBar()->setValue(0);
        return true;
    }
    // Leaving the Source page: the text becomes the document and the form is read from it again.
    const QString document = FileName();
    // The text that cannot be written stays where it is: on the Source page, still modified.
    if (!SaveEditorLines(document))
        return false;
    DisposeContent();
    AppState().InputError = 0;
    if (!ReadDeck(document)) {
        // The file goes back to its last saved state; the Source page keeps the user's text.
        RestoreFromTemp();
    }
    SetFileName(document);
    setWindowTitle(document);
    return true;
}

void TQUIVARForm::TabControlChange() {
    const bool error = AppState().InputError != 0;
    if (error && HasSourcePage()) {
        const QSignalBlocker block(TabControl);
        TabControl->setCurrentIndex(0);
    }
    SourceShown = SourcePageShown();
    if (SourceShown) {
        if (DCKChanged() && !error) {
            // The form's values go into the document first, so the source shows them. The document
            // now differs from its last saved state, and stays so when the form is read from it
            // again: the close question and Calculate ask about it.
            if (WriteDeck(FileName()))
                AppState().DeckSaved = false;
            LoadEditor(FileName());
            doc_.Changed = true;
        }
        if (!error)
            Colorize();
        ShowPage(-1);
        SetKind(kindFormSource);
        if (error && errorLine_ > 0) {
            // A picture, image or image map that failed the reading: its line is shown selected, as
            // when the document was opened.
            SelectSourceLine(errorLine_);
        } else if (!error) {
            QTextCursor cursor = Editor->textCursor();
            cursor.setPosition(0);
            Editor->setTextCursor(cursor);
            Editor->verticalScrollBar()->setValue(SourceTopLine);
            const int end = Editor->document()->characterCount() - 1;
            cursor.setPosition(std::clamp(SourceCaret, 0, std::max(end, 0)));
            Editor->setTextCursor(cursor);
        }
        emit MenuUpdateNeeded();
    } else {
        currentPage_ = PageOfTab(TabControl->currentIndex());
        if (currentPage_ >= static_cast<int>(ScrollBoxes.size()))
            currentPage_ = 0;
        PageBox(currentPage_)->verticalScrollBar()->setValue(0);
        SetKind(kindForm);
        emit MenuUpdateNeeded();
        ShowPage(currentPage_);
        if (!error)
            SetScrollBar(currentPage_);
    }
    TabControl->update();
}

void TQUIVARForm::FormActivate() {
    AppState().CurrentForm = this;
    if (!SourcePageShown()) {
        ShowPage(currentPage_);
        SetKind(kindForm);
    } else {
        ShowPage(-1);
        SetKind(kindFormSource);
    }
}

void TQUIVARForm::Colorize() {
    const bool modified = Editor->document()->isModified();
    ApplyEditorFont(*Editor);
    highlighter_->Configure(AppState().Settings, true);
    Editor->document()->setModified(modified);
}

} // namespace bramoli

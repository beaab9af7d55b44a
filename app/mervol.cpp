#include "mervol.h"

#include "aboutbox.h"
#include "documentwindow.h"
#include "editform.h"
#include "platform.h"
#include "plotform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "readdft.h"
#include "recentfiles.h"
#include "runprogram.h"
#include "setupdlg.h"
#include "shellglobals.h"
#include "textio.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <algorithm>

namespace bramoli {

namespace {

/// The largest recent-file list read at start: room for eight paths of the longest length a path has.
constexpr std::uint64_t MaxRecentListBytes = 64 * 1024;

} // namespace

TDORVANELFORM::TDORVANELFORM(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("DORVANELFORM"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &TDORVANELFORM::SubWindowActivated);

    CreateFileMenu();
    CreateEditMenu();
    CreateKALMOSMenu();
    CreateQUIVARMenu();
    CreateParametricsMenu();
    CreatePlotMenu();
    CreateWindowsMenu();
    CreateHelpMenu();
    // A text editor or a plot without a file name asks here for one when its close question is answered
    // Yes; whether it was saved.
    AppState().SaveAsHandler = [this](TDocumentWindow& window) {
        return SaveWithDialog(&window, window.windowTitle());
    };

    // FormCreate
    AppState().TableRunning = false;
    StopRequest() = false;
    if (!ReadDFT())
        return;
    AppState().AssignedOutputFiles.clear();
    ClosedWindowCaptions.clear();
    if (AppState().StandaloneMode) {
        QApplication::setApplicationDisplayName(QString());
        QApplication::setApplicationName(QStringLiteral("QUIVAR"));
        setWindowTitle(QApplication::applicationFilePath());
        TrimForStandalone();
    } else {
        setWindowTitle(QStringLiteral("BRAMOLI"));
    }
    RecentFiles.clear();
    const QString fnl = QDir(AppState().ProgramDir).filePath(QStringLiteral("BRAMOLI.FNL"));
    if (QFileInfo::exists(fnl)) {
        // Something else in the list's place (a directory, a device, a huge file) leaves the list empty.
        std::string error;
        if (CheckReadableFile(ToStd(fnl), error, MaxRecentListBytes)) {
            for (const std::string& p : LoadRecentFiles(ToStd(fnl)))
                RecentFiles << FromStd(p);
            FixFileNameList();
        } else {
            ShowMsg(QStringLiteral("The recent-file list cannot be read: ") + FromStd(error), MsgKind::Error,
                    true);
        }
    }
    LastSearchWasFind = false;
    LastSearchWasReplace = false;
    PlotFileName.clear();
    CurrentDeckName.clear();
    UpdateMenu();
    QDir::setCurrent(AppState().ProgramDir);
    created_ = true;
}

TDORVANELFORM::~TDORVANELFORM() {
    FormDestroy();
    // The document windows go first, while this window is still whole; they must not call back.
    destroying_ = true;
    disconnect(mdi_, nullptr, this, nullptr);
    delete mdi_;
    mdi_ = nullptr;
    AppState().SaveAsHandler = nullptr;
}

void TDORVANELFORM::FormDestroy() {
    if (destroyed_ || !created_)
        return;
    destroyed_ = true;
    AppState().AppClosing = true;
    QDir::setCurrent(AppState().ProgramDir);
    std::vector<std::string> list;
    for (const QString& p : RecentFiles)
        list.push_back(ToStd(p));
    std::string error;
    if (!SaveRecentFiles(ToStd(QDir(AppState().ProgramDir).filePath(QStringLiteral("BRAMOLI.FNL"))), list,
                         error))
        qWarning("%s", error.c_str());
}

void TDORVANELFORM::closeEvent(QCloseEvent* event) {
    // Every document window answers its close question first, in window order; a Cancel keeps the
    // program and every window as they are. Only when all agreed do the windows go, without being asked
    // again.
    for (TDocumentWindow* w : DocumentWindows())
        if (!w->QuerySave()) {
            AppState().AppClosing = false;
            event->ignore();
            return;
        }
    // A table run still going on ends with its engine.
    if (AppState().TableRunning)
        StopRequest() = true;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        delete sub;
    FormDestroy();
    event->accept();
}

QMdiSubWindow* TDORVANELFORM::AddDocumentWindow(TDocumentWindow* window, bool show) {
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    // When its window goes, the menus follow the window activated next (or the no-window state).
    // (The window has cleared CurrentForm by then if it was the current one.)
    connect(window, &QObject::destroyed, this, [this] {
        if (!destroying_ && !AppState().CurrentForm)
            UpdateMenu();
    });
    // A new window takes a good part of the frame rather than its minimum size.
    const QSize area = mdi_->viewport()->size();
    if (area.width() > 200 && area.height() > 150)
        sub->resize(
            sub->sizeHint().expandedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 4)).boundedTo(area));
    // New windows cascade from the top left corner and start over before one would leave the frame
    // (the area's own placement puts them side by side, partly outside the visible frame).
    constexpr int cascadeStep = 26;
    const int roomX = area.width() - sub->width(), roomY = area.height() - sub->height();
    const int places = std::max(1, std::min(roomX, roomY) / cascadeStep + 1);
    const int place = static_cast<int>((mdi_->subWindowList().size() - 1) % places);
    sub->move(place * cascadeStep, place * cascadeStep);
    // A window whose state changes what the menus offer (an editor's selection, the form window's page)
    // asks for an update.
    if (auto* plot = qobject_cast<TPlotForm*>(window)) {
        connect(plot, &TPlotForm::ModifyRequested, this, [this, plot] { ModifyPlot(plot); });
        connect(plot, &TPlotForm::ViewChanged, this, [this, plot] { PlotViewChanged(plot); });
        connect(plot, &TPlotForm::MenuUpdateNeeded, this, &TDORVANELFORM::UpdateMenu);
    } else if (auto* editor = qobject_cast<TEditForm*>(window))
        connect(editor, &TEditForm::MenuUpdateNeeded, this, &TDORVANELFORM::UpdateMenu);
    else if (auto* form = qobject_cast<TQUIVARForm*>(window))
        connect(form, &TQUIVARForm::MenuUpdateNeeded, this, &TDORVANELFORM::UpdateMenu);
    if (show)
        ShowDocumentWindow(sub);
    return sub;
}

void TDORVANELFORM::ShowDocumentWindow(QMdiSubWindow* sub) {
    sub->widget()->show();
    sub->show();
    // A new window is the active one, also while the frame itself is hidden or inactive.
    mdi_->setActiveSubWindow(sub);
    if (AppState().CurrentForm != sub->widget())
        SubWindowActivated(sub);
}

QList<TDocumentWindow*> TDORVANELFORM::DocumentWindows() const {
    QList<TDocumentWindow*> out;
    if (!mdi_)
        return out;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = qobject_cast<TDocumentWindow*>(sub->widget()))
            out << w;
    return out;
}

void TDORVANELFORM::SubWindowActivated(QMdiSubWindow* sub) {
    if (!sub || destroying_)
        return;
    auto* w = qobject_cast<TDocumentWindow*>(sub->widget());
    if (!w)
        return;
    w->FormActivate();
    AppState().CurrentForm = w;
    UpdateMenu();
}

void TDORVANELFORM::Setup1Click() {
    if (!SetupDlg) {
        SetupDlg = new TSetupDlg(this);
        SetupDlg->SetDocumentWindows([this] { return DocumentWindows(); });
    }
    if (SetupDlg->exec() == 1)
        for (TDocumentWindow* w : DocumentWindows())
            w->update();
    UpdateMenu();
}

void TDORVANELFORM::Exit1Click() {
    AppState().AppClosing = true;
    close();
}

void TDORVANELFORM::Tile1Click() {
    mdi_->tileSubWindows();
}

void TDORVANELFORM::Cascade1Click() {
    mdi_->cascadeSubWindows();
}

void TDORVANELFORM::ShowAboutBox() {
    TAboutBox box(this);
    box.exec();
}

void TDORVANELFORM::AboutDORVANEL1Click() {
    ShowAboutBox();
}

void TDORVANELFORM::FixFileNameList() {
    const int b = FixedFileItems();
    QList<QAction*> items = File1->actions();
    while (items.size() > b + 1) {
        QAction* last = items.takeLast();
        File1->removeAction(last);
        delete last;
    }
    if (items.size() == b)
        File1->addSeparator();
    const int n = static_cast<int>(RecentFiles.size());
    for (int k = 0; k < n; ++k) {
        const int tag = n - 1 - k;
        auto* item = new QAction(QString::number(k + 1) + QStringLiteral(". ") + RecentFiles[tag], File1);
        item->setData(tag);
        item->setObjectName(QStringLiteral("RecentFile%1").arg(k + 1));
        connect(item, &QAction::triggered, this, [this, item] { OpenFileItem(item->data().toInt()); });
        File1->addAction(item);
    }
}

QAction* TDORVANELFORM::ActionNamed(const QString& name) const {
    // The menu bar holds the menus' items (also those the stand-alone mode removed); the stand-alone
    // mode's own items belong to this window.
    if (auto* a = menuBar()->findChild<QAction*>(name))
        return a;
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QMenu* TDORVANELFORM::MenuNamed(const QString& name) const {
    return menuBar()->findChild<QMenu*>(name);
}

int TDORVANELFORM::FixedFileItems() const {
    return AppState().StandaloneMode ? 9 : 12;
}

} // namespace bramoli

#include "filewatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace bramoli {

namespace {

/// The writes of one burst are gathered this long into one Changed.
constexpr int GatherMs = 40;
/// Polling interval where there is no notification.
constexpr int PollMs = 250;

} // namespace

TFileWatch::TFileWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), gather_(new QTimer(this)),
      poll_(new QTimer(this)) {
    gather_->setSingleShot(true);
    gather_->setInterval(GatherMs);
    poll_->setInterval(PollMs);
    connect(gather_, &QTimer::timeout, this, [this] {
        // A file removed or replaced under its name is no longer the one watched.
        if (Notified() && !watcher_->files().contains(path_))
            Renew();
        emit Changed();
    });
    connect(poll_, &QTimer::timeout, this, &TFileWatch::Changed);
    const auto changed = [this] {
        if (!gather_->isActive())
            gather_->start();
    };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void TFileWatch::SetPath(const QString& path) {
    path_ = path;
    Renew();
}

bool TFileWatch::Notified() const {
    return !poll_->isActive();
}

void TFileWatch::Renew() {
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    poll_->stop();
    if (path_.isEmpty())
        return;
    // A missing file is waited for in its directory.
    const QString target = QFileInfo::exists(path_) ? path_ : QFileInfo(path_).absolutePath();
    if (!watcher_->addPath(target))
        poll_->start();
}

} // namespace bramoli

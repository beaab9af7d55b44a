// Tells when a file changes, for windows that follow a file while a program writes it. The platform's
// file notification (inotify) is used where it works, so a file that does not change costs nothing;
// otherwise the file is looked at four times a second. A burst of writes gives one Changed. While the
// file is missing (removed by a new run) its directory is watched for it to come back.
#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace bramoli {

class TFileWatch : public QObject {
    Q_OBJECT
public:
    explicit TFileWatch(QObject* parent = nullptr);

    /// Watches path from now on; an empty path watches nothing.
    void SetPath(const QString& path);
    const QString& Path() const { return path_; }
    /// Whether the platform's notification is used (false: polling).
    bool Notified() const;
    /// Watches the file again after the caller found it replaced or missing.
    void Renew();

signals:
    /// The file (or its directory, while it is missing) may have changed.
    void Changed();

private:
    QString path_;
    QFileSystemWatcher* watcher_;
    QTimer* gather_;
    QTimer* poll_;
};

} // namespace bramoli

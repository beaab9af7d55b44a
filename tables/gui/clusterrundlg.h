// The dialog of Run on Cluster: the job directory (on a file system the cluster's nodes share), the most
// tasks running at once, and a hosts file for GNU parallel (empty: the job directory's own).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bramoli {

class TClusterRunDlg : public QDialog {
    Q_OBJECT
public:
    TClusterRunDlg(const QString& directory, int atOnce, QWidget* parent = nullptr);

    /// The choices, trimmed; the directory absolute.
    QString Directory() const;
    int AtOnce() const;
    QString HostsFile() const;

    /// Asks for the directory (through the platform layer) starting at the one entered.
    void BrowseBtnClick();
    /// Asks for the hosts file.
    void HostsBrowseBtnClick();
    /// Closes the dialog when a directory is entered; otherwise beeps and keeps it open.
    void OKBtnClick();

    QLineEdit* DirEdit = nullptr;
    QPushButton* BrowseBtn = nullptr;
    QSpinBox* AtOnceEdit = nullptr;
    QLineEdit* HostsEdit = nullptr;
    QPushButton* HostsBrowseBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace bramoli

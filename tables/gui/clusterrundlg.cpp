/*
 * Builds the Run on Cluster dialog: a job directory and a hosts file, each with a browse button,
 * and a spin box for the most tasks at once. The accessors read the widgets on every call,
 * trimming the text and making paths absolute. The browse buttons therefore start from whatever is
 * typed, and the caller reads the final choices after accept. OK accepts only when a directory is
 * entered.
 */
#include "clusterrundlg.h"

#include "platform.h"
#include "widgetnames.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bramoli {

namespace {

/// The most tasks of a Slurm job array at once: no table has more runs.
constexpr int MostAtOnce = 9999;

// The edit gets stretch 1 and takes the spare width; the button keeps its own size.
QHBoxLayout* Row(QWidget* edit, QWidget* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

} // namespace

TClusterRunDlg::TClusterRunDlg(const QString& directory, int atOnce, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Run on Cluster"));
    DirEdit = Named(new QLineEdit(directory), "DirEdit");
    DirEdit->setMinimumWidth(360);
    BrowseBtn = Named(new QPushButton(QStringLiteral("&Browse...")), "BrowseBtn");
    AtOnceEdit = Named(new QSpinBox, "AtOnceEdit");
    // The range is set before the value, so atOnce is clamped into 1..MostAtOnce. Under the spin
    // box's default 0..99 range, 500 would become 99.
    AtOnceEdit->setRange(1, MostAtOnce);
    AtOnceEdit->setValue(atOnce);
    HostsEdit = Named(new QLineEdit, "HostsEdit");
    // The placeholder is only shown text; HostsFile still returns empty.
    HostsEdit->setPlaceholderText(QStringLiteral("the hosts file of the job directory"));
    HostsBrowseBtn = Named(new QPushButton(QStringLiteral("B&rowse...")), "HostsBrowseBtn");
    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    OKBtn->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Job &directory (shared by the nodes)"), Row(DirEdit, BrowseBtn));
    form->addRow(QStringLiteral("&Most tasks at once"), AtOnceEdit);
    form->addRow(QStringLiteral("&Hosts file for GNU parallel"), Row(HostsEdit, HostsBrowseBtn));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BrowseBtn, &QPushButton::clicked, this, &TClusterRunDlg::BrowseBtnClick);
    connect(HostsBrowseBtn, &QPushButton::clicked, this, &TClusterRunDlg::HostsBrowseBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TClusterRunDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QString TClusterRunDlg::Directory() const {
    const QString dir = DirEdit->text().trimmed();
    // Empty stays empty so OKBtnClick can refuse it. A relative path resolves against the current
    // directory, and cleanPath drops "..", "." and trailing separators, so "jobs/../run/" becomes
    // the current directory plus "/run".
    return dir.isEmpty() ? dir : QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

int TClusterRunDlg::AtOnce() const {
    return AtOnceEdit->value();
}

QString TClusterRunDlg::HostsFile() const {
    const QString hosts = HostsEdit->text().trimmed();
    // Made absolute but, unlike the directory, not passed through cleanPath.
    return hosts.isEmpty() ? hosts : QFileInfo(hosts).absoluteFilePath();
}

void TClusterRunDlg::BrowseBtnClick() {
    // An empty optional, when the user cancels, leaves the entry as it was.
    if (const auto chosen = ThePlatform().SelectDirectory(QStringLiteral("Job directory"), Directory()))
        DirEdit->setText(*chosen);
}

void TClusterRunDlg::HostsBrowseBtnClick() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Hosts file for GNU parallel");
    request.Filter = QStringLiteral("All files (*)|*");
    // The file dialog starts in the job directory as entered.
    request.InitialDir = Directory();
    if (const auto chosen = ThePlatform().OpenFileDialog(request))
        HostsEdit->setText(chosen->FileName);
}

void TClusterRunDlg::OKBtnClick() {
    // Only emptiness is checked here; whether the directory exists is not.
    if (Directory().isEmpty()) {
        Beep();
        DirEdit->setFocus();
        return;
    }
    accept();
}

} // namespace bramoli

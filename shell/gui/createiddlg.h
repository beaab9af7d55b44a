// TCreateIDDlg, "Create QUIVAR Distributable": packs a program copy, the runtime, the user library,
// chosen documents and data, and a defaults file into one folder that runs on its own.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bramoli {

class TCreateIDDlg : public QDialog {
    Q_OBJECT
public:
    /// Reads the remembered destination and file list (FormCreate).
    explicit TCreateIDDlg(QWidget* parent = nullptr);

    /// Adds each file chosen in the browse dialog as a line of the list.
    void BrowseBtnClick();
    /// The destination chosen with the directory dialog, with a trailing "/".
    void theDirEditEnter();
    /// Packs; the dialog closes when the package is complete. After a failed step's message it stays open.
    void OKBtnClick();

    /// ProgramDir + "/BRAMOLI.PKG": where the destination and file list are kept between uses.
    static QString MemoryPath();

    QLineEdit* EXENameEdit = nullptr;
    QLineEdit* theDirEdit = nullptr;
    QPlainTextEdit* thelist = nullptr;
    QPushButton* BrowseBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Remember();
};

} // namespace bramoli

// TAboutBox: the start-up screen and Help > About.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace bramoli {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* Sun;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Version;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
};

/// The program's logo, drawn at the given size.
QPixmap BramoliLogo(int size);

} // namespace bramoli

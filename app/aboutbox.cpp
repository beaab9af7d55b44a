/*
 * Builds the About dialog: a sun logo drawn into a pixmap at a size scaled for the screen's
 * logical DPI, a title, a subtitle, a version line and an OK button laid out in a grid.
 * FormActivate sets the subtitle and version text. The constructor calls it once, and showEvent
 * calls it again before each showing, after which the dialog is moved to the centre of its screen.
 */
#include "aboutbox.h"

#include "shellglobals.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

namespace bramoli {

// Each of the 12 rays is a thin triangle: its base sits on radius 0.30 × size, 0.12 radians either
// side of the ray's angle, and its tip reaches 0.48 × size. The disc of radius 0.28 × size is
// drawn last and covers the inner ends. For size 117 the tips reach about 56.2 pixels from the
// centre, inside the 58.5-pixel half-width.
QPixmap BramoliLogo(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    // A sun: rays around a disc, the program's mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        QPainterPath ray;
        ray.moveTo(c + QPointF(std::cos(a - 0.12), std::sin(a - 0.12)) * size * 0.30);
        ray.lineTo(c + QPointF(std::cos(a), std::sin(a)) * size * 0.48);
        ray.lineTo(c + QPointF(std::cos(a + 0.12), std::sin(a + 0.12)) * size * 0.30);
        p.drawPath(ray);
    }
    QRadialGradient g(c, size * 0.3);
    g.setColorAt(0, QColor(255, 250, 190));
    g.setColorAt(1, QColor(255, 170, 0));
    p.setBrush(g);
    p.drawEllipse(c, size * 0.28, size * 0.28);
    return pm;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint with only WindowTitleHint asks for a title bar without the default
    // system buttons, on platforms that honour these hints.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Without auto-fill, the palette's Window colour set below would not be painted behind the
    // child widgets.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::red);
    setPalette(pal);

    // FormCreate: on screens above 96 pixels per inch the logo is scaled by 96 / ppi.
    int logo = 117;
    const double ppi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    if (ppi > 96)
        logo = qRound(logo * 96.0 / ppi);
    Sun = new QLabel(this);
    Sun->setObjectName(QStringLiteral("Sun"));
    Sun->setPixmap(BramoliLogo(logo));
    Sun->setFixedSize(logo, logo);

    auto label = [this](const char* name, const QColor& color, bool italic, int pixels) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setItalic(italic);
        if (pixels > 0)
            f.setPixelSize(pixels);
        else
            f.setPointSize(12);
        l->setFont(f);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, color);
        l->setPalette(lp);
        return l;
    };
    Label1 = label("Label1", Qt::white, false, 48);
    Label1->setText(QStringLiteral("BRAMOLI"));
    Label2 = label("Label2", QColor(192, 192, 192), true, 0);
    Version = label("Version", Qt::white, false, 0);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(20);
    grid->addWidget(Sun, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Version, 2, 1);
    grid->addWidget(OKButton, 3, 0, 1, 2, Qt::AlignHCenter);
    FormActivate();
}

void TAboutBox::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
    // Centred on the screen.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// Besides setting the two texts, each call clears AppState().AppClosing, so every showing of the
// dialog resets that shared flag.
void TAboutBox::FormActivate() {
    Label2->setText(QStringLiteral("An Editor Program for KALMOS"));
    AppState().AppClosing = false;
    Version->setText(QStringLiteral("Version ") + ProgramVersion + QStringLiteral("    02/03/05"));
}

} // namespace bramoli

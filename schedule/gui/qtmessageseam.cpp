#include "qtmessageseam.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace corvaline {

namespace {
const QString Title = QStringLiteral("CORVALINE");
}

void QtMessageSeam::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::Information, Title, text, QMessageBox::Ok, QApplication::activeWindow());
    // A screen reader reads the message with the title, not only the button.
    box.setAccessibleName(Title);
    box.setAccessibleDescription(text);
    box.exec();
}

std::optional<QString> QtMessageSeam::ChooseFile(const QString& filter, const QString& initialPath) {
    // A save dialog, since the schedule file may not exist yet; choosing an existing one opens it for
    // editing, so there is nothing to confirm.
    const QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), initialPath, QtFilter(filter),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

QString QtMessageSeam::QtFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    const QString description = filter.left(bar).trimmed();
    const QStringList patterns = filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace corvaline

// Stands in for a screen reader on the accessibility bus while quivarform_bench runs: registers for the
// object, window and focus events of every application and, as a screen reader does, asks each event's
// source for its name. Counts what it received and prints the counts when it gets SIGTERM or after the
// seconds given (default 600). Not a test: run it by hand beside the benchmark, under one D-Bus session.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMap>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int stopPipe[2];

class TListener : public QObject {
    Q_OBJECT
public:
    explicit TListener(const QDBusConnection& bus) : bus_(bus) {}
    long Events = 0;
    long Names = 0;

public slots:
    void OnEvent(const QDBusMessage& message) {
        ++Events;
        const QString kind =
            message.member() + QLatin1Char(':') +
            (message.arguments().isEmpty() ? QString() : message.arguments().front().toString());
        ++Kinds[kind];
        // The source's name, as a screen reader reads it out; the answers are counted as they come.
        QDBusMessage ask = QDBusMessage::createMethodCall(message.service(), message.path(),
                                                          "org.freedesktop.DBus.Properties", "Get");
        ask << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        bus_.callWithCallback(ask, this, SLOT(OnName()), SLOT(OnNameError()), 60000);
    }
    void OnName() { ++Names; }
    void OnNameError() { ++NameErrors; }

public:
    QMap<QString, long> Kinds;
    long NameErrors = 0;

private:
    QDBusConnection bus_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call("GetAddress");
    if (!address.isValid()) {
        std::fprintf(stderr, "no accessibility bus: %s\n", qPrintable(address.error().message()));
        return 1;
    }
    // Applications start their accessibility bridge when the bus says it is enabled.
    QDBusInterface status("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          QDBusConnection::sessionBus());
    status.call("Set", QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                QVariant::fromValue(QDBusVariant(true)));
    status.call("Set", QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                QVariant::fromValue(QDBusVariant(true)));
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    TListener listener(bus);
    QDBusInterface registry("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                            bus);
    for (const char* event : {"object:", "window:", "focus:"})
        registry.call("RegisterEvent", QString::fromLatin1(event));
    for (const char* iface :
         {"org.a11y.atspi.Event.Object", "org.a11y.atspi.Event.Window", "org.a11y.atspi.Event.Focus"})
        bus.connect(QString(), QString(), QString::fromLatin1(iface), QString(), &listener,
                    SLOT(OnEvent(QDBusMessage)));

    if (pipe(stopPipe) != 0)
        return 1;
    std::signal(SIGTERM, [](int) { (void)!write(stopPipe[1], "x", 1); });
    QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    QTimer::singleShot((argc > 1 ? std::atoi(argv[1]) : 600) * 1000, &app, &QCoreApplication::quit);
    std::printf("listening\n");
    std::fflush(stdout);
    app.exec();
    std::printf("%ld events received, %ld names answered, %ld not\n", listener.Events, listener.Names,
                listener.NameErrors);
    for (auto it = listener.Kinds.cbegin(); it != listener.Kinds.cend(); ++it)
        std::printf("  %6ld %s\n", it.value(), qPrintable(it.key()));
    return 0;
}

#include "atspi_listener.moc"

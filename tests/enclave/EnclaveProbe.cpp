// A client of the enclave helper for tests that need a caller of another user: asks the helper on
// the bus at argv[1] to agree a secret with the key argv[2] (hex) and the public key argv[3]
// (hex), then to delete that key, and prints the two answers (the error name, or "ok").
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdio>

namespace {

QString answer(QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.quiventra.Enclave1", "/org/quiventra/Enclave1",
                                                       "org.quiventra.Enclave1", method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call);
    return reply.type() == QDBusMessage::ReplyMessage ? QStringLiteral("ok") : reply.errorName();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), "probe");
    if (!bus.isConnected()) {
        std::printf("no bus\n");
        return 1;
    }
    const QByteArray handle = QByteArray::fromHex(argv[2]);
    const QByteArray publicKey = QByteArray::fromHex(argv[3]);
    const QString agreed = answer(bus, "AgreeSecret", {handle, publicKey, QStringLiteral("Unlock")});
    const QString deleted = answer(bus, "DeleteKey", {handle});
    std::printf("%s %s\n", qPrintable(agreed), qPrintable(deleted));
    return 0;
}

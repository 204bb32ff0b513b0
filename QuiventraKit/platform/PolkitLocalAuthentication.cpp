#include "QuiventraKit/platform/PolkitLocalAuthentication.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QVariantMap>

namespace quiventra {
namespace {

const QString polkitService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString authorityPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString authorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");

// A human answers the prompt; D-Bus's default of 25 s would cut them off.
constexpr int promptTimeoutMs = 5 * 60 * 1000;

// Errors that mean nothing (or nothing usable) answers as Polkit.
bool meansNoPolkit(const QString& errorName) {
    static const QStringList names = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ServiceNotFound"),
    };
    return names.contains(errorName);
}

struct Subject {
    QString kind;
    QVariantMap details;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Subject& subject) {
    argument.beginStructure();
    argument << subject.kind << subject.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Subject& subject) {
    argument.beginStructure();
    argument >> subject.kind >> subject.details;
    argument.endStructure();
    return argument;
}

bool listsAction(const QDBusArgument& actions, const QString& actionId) {
    // a(ssssssuuua{ss}): action id, description, message, vendor, vendor URL, icon, three implicit
    // authorisations and the annotations.
    bool found = false;
    actions.beginArray();
    while (!actions.atEnd()) {
        QString id, description, message, vendor, vendorUrl, icon;
        uint implicitAny = 0, implicitInactive = 0, implicitActive = 0;
        QMap<QString, QString> annotations;
        actions.beginStructure();
        actions >> id >> description >> message >> vendor >> vendorUrl >> icon >> implicitAny >>
            implicitInactive >> implicitActive >> annotations;
        actions.endStructure();
        found = found || id == actionId;
    }
    actions.endArray();
    return found;
}

} // namespace
} // namespace quiventra

Q_DECLARE_METATYPE(quiventra::Subject)

namespace quiventra {

PolkitLocalAuthentication::PolkitLocalAuthentication(std::function<QDBusConnection()> connect,
                                                     QString actionId)
    : m_connect(std::move(connect)), m_actionId(std::move(actionId)) {
    qDBusRegisterMetaType<Subject>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

const QDBusConnection& PolkitLocalAuthentication::bus() const {
    std::call_once(m_connected, [this] { m_bus = m_connect(); });
    return *m_bus;
}

LocalAuthentication::PolicyCheck PolkitLocalAuthentication::canEvaluatePolicy() const {
    const PolicyCheck unavailable{false, BiometryType::none, LocalAuthenticationError::biometryNotAvailable};
    const QDBusConnection& connection = bus();
    if (!connection.isConnected())
        return unavailable;
    QDBusMessage call =
        QDBusMessage::createMethodCall(polkitService, authorityPath, authorityInterface, "EnumerateActions");
    call << QString();
    const QDBusMessage reply = connection.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusArgument>())
        return unavailable;
    if (!listsAction(reply.arguments().first().value<QDBusArgument>(), m_actionId))
        return unavailable;
    return {true, BiometryType::touchID, std::nullopt};
}

void PolkitLocalAuthentication::evaluatePolicy(const QString& /*reason*/) const {
    const QDBusConnection& connection = bus();
    if (!connection.isConnected())
        throw LocalAuthenticationError(LocalAuthenticationError::biometryNotAvailable);

    const Subject subject{QStringLiteral("system-bus-name"),
                          {{QStringLiteral("name"), QVariant::fromValue(connection.baseService())}}};
    constexpr uint allowUserInteraction = 1;
    QDBusMessage call = QDBusMessage::createMethodCall(polkitService, authorityPath, authorityInterface,
                                                       "CheckAuthorization");
    call << QVariant::fromValue(subject) << m_actionId << QVariant::fromValue(QMap<QString, QString>())
         << allowUserInteraction << QString();
    const QDBusMessage reply = connection.call(call, QDBus::Block, promptTimeoutMs);

    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        if (meansNoPolkit(name))
            throw LocalAuthenticationError(LocalAuthenticationError::biometryNotAvailable);
        if (name == QLatin1String("org.freedesktop.PolicyKit1.Error.Cancelled") ||
            name == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            throw LocalAuthenticationError(LocalAuthenticationError::systemCancel);
        throw LocalAuthenticationError(LocalAuthenticationError::authenticationFailed);
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusArgument>())
        throw LocalAuthenticationError(LocalAuthenticationError::authenticationFailed);

    // (bba{ss}): authorised, challenge, details.
    const QDBusArgument result = reply.arguments().first().value<QDBusArgument>();
    bool authorized = false, challenge = false;
    QMap<QString, QString> details;
    result.beginStructure();
    result >> authorized >> challenge >> details;
    result.endStructure();
    if (authorized)
        return;
    if (!details.value(QStringLiteral("polkit.dismissed")).isEmpty())
        throw LocalAuthenticationError(LocalAuthenticationError::userCancel);
    throw LocalAuthenticationError(LocalAuthenticationError::authenticationFailed);
}

} // namespace quiventra

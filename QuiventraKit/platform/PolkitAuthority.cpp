/*
 * Builds the messages for Polkit's authority and reads its replies; sending them, the timeout and
 * the wait are the caller's. The reply to checkAuthorization goes to answerOf, which folds bus
 * errors, replies of another shape and the result itself into one Answer. The reply to
 * enumerateActions goes to listsAction. A check can be cancelled only with the id it was sent
 * with.
 */
#include "QuiventraKit/platform/PolkitAuthority.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

namespace quiventra {
namespace {

const QString polkitService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString authorityPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString authorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");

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

// Who is checked: a kind, and details whose keys depend on that kind.
struct Subject {
    QString kind;
    QVariantMap details;
};

// Writes the structure (sa{sv}), the first argument of CheckAuthorization. The order of the fields
// is the wire format.
QDBusArgument& operator<<(QDBusArgument& argument, const Subject& subject) {
    argument.beginStructure();
    argument << subject.kind << subject.details;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both directions, so this exists although only the writing side is
// used for the call.
const QDBusArgument& operator>>(const QDBusArgument& argument, Subject& subject) {
    argument.beginStructure();
    argument >> subject.kind >> subject.details;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace quiventra

// The macro specialises a template at global scope, so it stands outside the namespaces, and ahead
// of the first QVariant::fromValue of a Subject.
Q_DECLARE_METATYPE(quiventra::Subject)

namespace quiventra::PolkitAuthority {
namespace {

// QtDBus can marshal these types only once they are registered. The static's initialiser does that
// once per process, also when several threads make their first check together.
void registerTypes() {
    [[maybe_unused]] static const bool registered = [] {
        qDBusRegisterMetaType<Subject>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
}

} // namespace

QDBusMessage checkAuthorization(const QString& subjectBusName, const QString& actionId,
                                const QString& cancellationId) {
    registerTypes();
    const Subject subject{QStringLiteral("system-bus-name"),
                          {{QStringLiteral("name"), QVariant::fromValue(subjectBusName)}}};
    // Must be a uint: the flags travel as type u, and an int would go out as i and change the
    // call's signature.
    constexpr uint allowUserInteraction = 1;
    QDBusMessage call = QDBusMessage::createMethodCall(polkitService, authorityPath, authorityInterface,
                                                       QStringLiteral("CheckAuthorization"));
    // Together the arguments have the signature (sa{sv})sa{ss}us: subject, action, details, flags,
    // cancellation id. Order and types both have to match.
    call << QVariant::fromValue(subject) << actionId << QVariant::fromValue(QMap<QString, QString>())
         << allowUserInteraction << cancellationId;
    return call;
}

QDBusMessage cancelCheckAuthorization(const QString& cancellationId) {
    QDBusMessage call = QDBusMessage::createMethodCall(polkitService, authorityPath, authorityInterface,
                                                       QStringLiteral("CancelCheckAuthorization"));
    call << cancellationId;
    return call;
}

// Only a well-formed reply whose first flag is true becomes authorized. An error with a name not
// listed here counts as refused, so an unknown failure never unlocks anything.
Answer answerOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        if (meansNoPolkit(name))
            return Answer::unavailable;
        // NoReply is what the bus library reports when the call's timeout runs out, so an
        // unanswered prompt reads as a cancelled one.
        if (name == QLatin1String("org.freedesktop.PolicyKit1.Error.Cancelled") ||
            name == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            return Answer::cancelled;
        if (name == QLatin1String("org.freedesktop.PolicyKit1.Error.NotAuthorized"))
            return Answer::callerNotTrusted;
        return Answer::refused;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusArgument>())
        return Answer::refused;

    // (bba{ss}): authorised, challenge, details.
    const QDBusArgument result = reply.arguments().first().value<QDBusArgument>();
    // Checked before any field is read, so that the reads below match the types on the wire.
    if (result.currentSignature() != QLatin1String("(bba{ss})"))
        return Answer::refused;
    bool authorized = false, challenge = false;
    QMap<QString, QString> details;
    result.beginStructure();
    result >> authorized >> challenge >> details;
    result.endStructure();
    // The challenge flag is read only to reach the details. For example, (false, false,
    // {polkit.dismissed: "true"}) gives dismissed, while (false, true, {}) gives refused.
    if (authorized)
        return Answer::authorized;
    if (!details.value(QStringLiteral("polkit.dismissed")).isEmpty())
        return Answer::dismissed;
    return Answer::refused;
}

QDBusMessage enumerateActions() {
    QDBusMessage call = QDBusMessage::createMethodCall(polkitService, authorityPath, authorityInterface,
                                                       QStringLiteral("EnumerateActions"));
    // The argument is a locale for the texts, which listsAction does not look at: it compares ids.
    call << QString();
    return call;
}

bool listsAction(const QDBusMessage& reply, const QString& actionId) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusArgument>())
        return false;
    // a(ssssssuuua{ss}): action id, description, message, vendor, vendor URL, icon, three implicit
    // authorisations and the annotations.
    const QDBusArgument actions = reply.arguments().first().value<QDBusArgument>();
    bool found = false;
    actions.beginArray();
    // The argument is a cursor over the message: each entry has to be read in full, in wire order,
    // to get to the next. So the loop runs on after a match, and found stays true once set.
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

} // namespace quiventra::PolkitAuthority

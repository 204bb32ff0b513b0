#pragma once

#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QTimer>

#include <functional>

namespace quiventra::test {

using test::SignalCounter;

// The signed-in account of SignedInAccount, with what the account tests read from the server's
// request log and a way to sign in afresh as a new device would.
class AccountFixture : public SignedInAccount {
protected:
    // The JSON bodies of the requests to `path`, in arrival order.
    QList<QJsonObject> bodiesSentTo(const QString& path, const QString& method = {}) const {
        QList<QJsonObject> bodies;
        for (const QJsonValue& request : loggedRequests(server)) {
            if (request["path"].toString() == path && (method.isEmpty() || request["method"] == method))
                bodies.append(QJsonDocument::fromJson(request["body"].toString().toUtf8()).object());
        }
        return bodies;
    }

    // The paths of every logged request, "METHOD path".
    QStringList requestLines() const {
        QStringList lines;
        for (const QJsonValue& request : loggedRequests(server))
            lines.append(request["method"].toString() + " " + request["path"].toString());
        return lines;
    }

    // Runs the event loop until `done` holds; fails the test after ten seconds instead of hanging.
    void runUntil(const std::function<bool()>& done) const {
        QTimer heartbeat; // wakes the loop so that `done` is asked again
        heartbeat.start(5);
        const QDeadlineTimer deadline(10000);
        while (!done()) {
            ASSERT_FALSE(deadline.hasExpired()) << "gave up waiting";
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // A new device with empty storage, signed in (and so unlocked and synced) with the password.
    std::unique_ptr<VaultClient> signedInDevice(const QString& password,
                                                std::optional<QString> code = std::nullopt) const {
        std::unique_ptr<VaultClient> vault = engineOn(std::make_shared<MemoryVaultStorage>());
        awaitTask(vault->login(email, password, std::move(code)));
        return vault;
    }
};

} // namespace quiventra::test

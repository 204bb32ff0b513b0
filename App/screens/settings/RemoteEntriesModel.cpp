/*
 * Loads a list of entries from the vault client and revokes single ones, with Kind supplying the
 * calls that differ between devices and agents. load() takes a number, announces the loading state
 * and starts a coroutine, whose reply counts only while its number is the newest. A revoke that
 * succeeds runs the same load path before it releases its entry. Each step ends in changed(), on
 * which a pane reads the state again.
 */
#include "App/screens/settings/RemoteEntriesModel.h"

#include "App/model/AppModel.h"
#include "App/model/Operation.h"

namespace quiventra {

namespace {

// How the entries of a kind are listed and revoked.
template <typename Entry> struct Kind;

template <> struct Kind<Device> {
    static constexpr bool revokesOneAtATime = false;

    static QCoro::Task<QList<Device>> list(VaultClient& vault) { return vault.listDevices(); }
    static QCoro::Task<> revoke(AppModel& app, QString id) { return app.vault().revokeDevice(std::move(id)); }
};

template <> struct Kind<AgentSummary> {
    static constexpr bool revokesOneAtATime = true;

    static QCoro::Task<QList<AgentSummary>> list(VaultClient& vault) { return vault.listAgents(); }
    static QCoro::Task<> revoke(AppModel& app, QString id) {
        return withToast(
            app, [&] { return app.vault().revokeAgent(std::move(id)); }, QStringLiteral("Access revoked"),
            QStringLiteral("xmark.circle.fill"));
    }
};

} // namespace

template <typename Entry>
RemoteEntriesModel<Entry>::RemoteEntriesModel(AppModel& app, QObject* parent)
    : RemoteEntriesSignals(parent), m_app(app) {
    // display() and canRefresh() read the vault's state afresh, so a change of it must be passed
    // on as a change of this model.
    connect(&app.vault(), &VaultClient::stateChanged, this, &RemoteEntriesSignals::changed);
    connect(&app.vault(), &VaultClient::vaultsChanged, this, &RemoteEntriesSignals::changed);
}

template <typename Entry> bool RemoteEntriesModel<Entry>::isUnlocked() const {
    return m_app.vault().state() == VaultClient::State::unlocked;
}

template <typename Entry> bool RemoteEntriesModel<Entry>::canRevoke(const QString& id) const {
    // With the revoke of "a" running, device "b" can still be revoked, but no agent can.
    return Kind<Entry>::revokesOneAtATime ? m_revoking.isEmpty() : !m_revoking.contains(id);
}

template <typename Entry> bool RemoteEntriesModel<Entry>::canRefresh() const {
    return !m_loading && isUnlocked();
}

template <typename Entry> RemoteEntriesSignals::Display RemoteEntriesModel<Entry>::display() const {
    if (!isUnlocked())
        return Display::notUnlocked;
    // After a failed first load this is false and so is the next test, so the pane gets `list`
    // with no entries rather than endless loading.
    if (!m_loaded && !m_errorText)
        return Display::loading;
    if (m_loaded && m_entries.isEmpty())
        return Display::empty;
    return Display::list;
}

template <typename Entry> void RemoteEntriesModel<Entry>::load() {
    // While not unlocked no number is taken, so `loading` is not left on.
    if (isUnlocked())
        runLoad(startLoad());
}

template <typename Entry> qint64 RemoteEntriesModel<Entry>::startLoad() {
    const qint64 number = m_loads.start();
    m_loading = true;
    emit changed();
    return number;
}

template <typename Entry> QCoro::Task<> RemoteEntriesModel<Entry>::runLoad(qint64 number) {
    std::optional<OperationResult<QList<Entry>>> listed =
        co_await guarded(this, Kind<Entry>::list(m_app.vault()));
    // An empty result returns before any member is touched. If loads 1 and 2 are running, the
    // reply to 1 is dropped and `loading` stays on until 2 ends.
    if (!listed || !m_loads.isNewest(number))
        co_return; // a newer load decides
    if (listed->value) {
        m_entries = std::move(*listed->value);
        m_errorText.reset();
        m_loaded = true;
    } else {
        // The entries and m_loaded stay as they were, so the old list remains beside the error.
        m_errorText = listed->errorText();
    }
    m_loading = false;
    emit changed();
}

template <typename Entry> void RemoteEntriesModel<Entry>::revoke(const Entry& entry) {
    if (!canRevoke(entry.id))
        return;
    // Marked before the request goes out, so a second click is already refused by canRevoke().
    m_revoking.insert(entry.id);
    emit changed();
    runRevoke(entry.id);
}

// Takes the id by value: the coroutine keeps its own copy across the waits, while the entry it
// came from may be replaced by a load.
template <typename Entry> QCoro::Task<> RemoteEntriesModel<Entry>::runRevoke(QString id) {
    const std::optional<OperationResult<void>> revoked =
        co_await guarded(this, Kind<Entry>::revoke(m_app, id));
    if (!revoked)
        co_return;
    if (!revoked->succeeded()) {
        m_errorText = revoked->errorText();
    } else if (isUnlocked()) {
        // The button stays off until the list no longer shows the entry.
        const std::optional<OperationResult<void>> reloaded = co_await guarded(this, runLoad(startLoad()));
        if (!reloaded)
            co_return;
    }
    // Reached after a failure too, so the revoke can be tried again.
    m_revoking.remove(id);
    emit changed();
}

// The template bodies and Kind are visible only in this file, so another kind of entry needs a
// Kind, a line here and its extern line in the header.
template class RemoteEntriesModel<Device>;
template class RemoteEntriesModel<AgentSummary>;

} // namespace quiventra

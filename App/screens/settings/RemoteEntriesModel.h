#pragma once

#include "App/screens/settings/NumberedLoads.h"
#include "QuiventraKit/api/AgentSummary.h"
#include "QuiventraKit/api/Device.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

namespace quiventra {

class AppModel;

// What RemoteEntriesModel has whatever its entries: moc makes no signals for a template.
class RemoteEntriesSignals : public QObject {
    Q_OBJECT

public:
    // What the main part of the agents pane shows.
    enum class Display { notUnlocked, loading, empty, list };

    using QObject::QObject;

signals:
    void changed();
};

// A list the server keeps of what may use the account, as a settings pane shows it: the last list
// loaded, in the server's order, and the revokes of its entries. Loads are numbered: a reply to a
// load older than the newest is dropped, so the list is always the newest answer, and `loading`
// lasts until the newest load ends; a load is made only while the vault is unlocked. A failed load
// keeps the list; every failure, a revoke's and an ended session's too, shows in `errorText` until
// the next failure replaces it or a successful load clears it. An entry's revoke cannot be sent again
// while it runs, and each that succeeds is followed by a load of its own while the vault is unlocked.
// The kinds it serves are the two below.
template <typename Entry> class RemoteEntriesModel : public RemoteEntriesSignals {
public:
    explicit RemoteEntriesModel(AppModel& app, QObject* parent = nullptr);

    const QList<Entry>& entries() const { return m_entries; }
    // A load has succeeded; never false again.
    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool isRevoking(const QString& id) const { return m_revoking.contains(id); }
    // The entry's revoke can be sent now: it is not running, nor, for a kind revoked one at a time,
    // any other.
    bool canRevoke(const QString& id) const;
    bool canRefresh() const;

    // The agents pane: not unlocked; else loading until the first success unless an error shows;
    // else empty or list.
    Display display() const;
    // The devices pane: its loading row shows only while nothing has been listed yet.
    bool showsLoadingRow() const { return m_loading && m_entries.isEmpty(); }

    void load();
    // Revokes the entry's access; ignored while canRevoke says no.
    void revoke(const Entry& entry);

private:
    bool isUnlocked() const;
    // Marks a new load as the newest; its number.
    qint64 startLoad();
    QCoro::Task<> runLoad(qint64 number);
    QCoro::Task<> runRevoke(QString id);

    AppModel& m_app;
    QList<Entry> m_entries;
    bool m_loaded = false;
    bool m_loading = false;
    std::optional<QString> m_errorText;
    QSet<QString> m_revoking;
    NumberedLoads m_loads;
};

// The devices signed in to the account, for the Devices tab; several may be signed out at once.
using DevicesModel = RemoteEntriesModel<Device>;
// The agents connected to the account, for the Agents tab; one is revoked at a time, and each revoke
// that goes through is told by a toast, also when the pane went away meanwhile.
using ConnectedAgentsModel = RemoteEntriesModel<AgentSummary>;

extern template class RemoteEntriesModel<Device>;
extern template class RemoteEntriesModel<AgentSummary>;

} // namespace quiventra

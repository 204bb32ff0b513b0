#pragma once

#include "QuiventraKit/engine/VaultClient.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quiventra {

class AppModel;
class MacState;

// The rules of the tray popup: which panel shows for the vault's state, its own search over every
// item of every vault (logins first, at most eight), the copy buttons of a result, what Return copies
// and what the footer holds. Its search text is emptied by every change of the vault's state, so no
// query survives a lock, an unlock or a sign-out.
class MenuBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    static constexpr int maxResults = 8;

    // The short panel shown while the vault is not open.
    struct LockedPanel {
        QString title;
        QString message;
        QString systemImage;

        friend bool operator==(const LockedPanel&, const LockedPanel&) = default;
    };

    // What a copy button or Return copies.
    enum class Copy { username, code, password, cardNumber };
    struct CopyButton {
        Copy copy;
        QString systemImage;
        QString help;
        QString identifier;

        friend bool operator==(const CopyButton&, const CopyButton&) = default;
    };

    enum class ReturnAction { copyPassword, copyCardNumber, copyUsername, open };
    enum class Footer { toast, openAndLock, nothing };

    struct EmptyResults {
        QString title;
        QString systemImage;

        friend bool operator==(const EmptyResults&, const EmptyResults&) = default;
    };

    // `openMainWindow` brings the application and its main window to the front and closes the popup.
    MenuBarModel(AppModel& app, MacState& state, std::function<void()> openMainWindow,
                 QObject* parent = nullptr);

    const QString& query() const { return m_query; }
    void setQuery(QString query);

    // None while unlocked, when the search shows instead.
    static std::optional<LockedPanel> lockedPanel(VaultClient::State state);
    std::optional<LockedPanel> lockedPanel() const;

    // The results for the current query.
    QList<VaultItem> results() const;
    // Of the matches in list order: the logins first, then the others, each keeping its order; at
    // most eight.
    static QList<VaultItem> results(const VaultItemList& matches);
    // The heading shown when there are no results.
    static EmptyResults emptyResults(bool vaultIsEmpty);
    // The first result is Return's target, and marked so, only while there is a query.
    bool marksFirst() const { return !m_query.isEmpty(); }

    // A login's username, one-time code and password buttons, a card's number button, each only for
    // a value that is there; none for any other kind.
    static QList<CopyButton> copyButtons(const VaultItem& item, bool isFirst);
    // Return on the first result: its password, else its card number, else its username, else it
    // is opened in the main window.
    static ReturnAction returnAction(const VaultItem& item);

    Footer footer() const;

    // Return in the search field.
    void copyFirstMatch();
    void copy(const VaultItem& item, Copy what);
    // Shows the item in the main window: its search cleared, a filter hiding it dropped, selected.
    void open(const VaultItem& item);
    void openMainWindow();
    void lock();

signals:
    void queryChanged();

private:
    AppModel& m_app;
    MacState& m_state;
    std::function<void()> m_openMainWindow;
    QString m_query;
};

} // namespace quiventra

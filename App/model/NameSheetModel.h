#pragma once

#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"

#include <QCoroTask>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace quiventra {

class VaultClient;

// What a folder or vault name sheet shows, apart from its pixels.
struct NameSheetLayout {
    QString title;
    QString prompt;
    QString fieldIdentifier;
    QString confirmIdentifier;
    QSize minimumSize;
    std::optional<QString> footer;

    static NameSheetLayout folder(bool creating);
    static NameSheetLayout vault(bool creating);
};

// The name being edited in a name sheet and its save. A save runs to its end in the engine even when
// the sheet closes meanwhile; `finished` asks the sheet to close after a save went through (or
// another device changed the object first, which the engine's notice explains).
class NameSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(std::optional<QString> errorText READ errorText NOTIFY errorTextChanged)

public:
    // Hands the trimmed name to the engine; throws what the engine throws.
    using Save = std::function<QCoro::Task<>(const QString& name)>;

    NameSheetModel(QString initialName, Save save, QObject* parent = nullptr);

    // A new folder in `vaultID` (a fresh lower-case id, no revision), or `folder` renamed. The new
    // folder, and likewise the new vault, keeps its id through every save of the sheet.
    static Save saveFolder(VaultClient& engine, std::optional<VaultFolder> folder, QString vaultID);
    // A new vault, told to `onCreated`, or `vault` renamed.
    static Save saveVault(VaultClient& engine, std::optional<Vault> vault,
                          std::function<void(const Vault&)> onCreated);

    const QString& name() const { return m_name; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    void setName(QString name);

    // Save is offered unless busy or the name is blank at its ends (spaces and tabs).
    bool canSave() const;
    // Saves the name without white space and line breaks at its ends; a blank name or a running save
    // does nothing.
    void save();

signals:
    void nameChanged();
    void busyChanged();
    void errorTextChanged();
    void finished();

private:
    QCoro::Task<> run(QString trimmed);
    void setBusy(bool busy);
    void setErrorText(std::optional<QString> text);

    QString m_name;
    Save m_save;
    bool m_busy = false;
    std::optional<QString> m_errorText;
};

} // namespace quiventra

#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of the sync-server section while logged out: the address being typed, the outcome of
// the last save, and the save itself, which changes only the engine's address and the stored one.
class ServerSettingsModel : public QObject {
    Q_OBJECT

public:
    explicit ServerSettingsModel(AppModel& app, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(QString text);
    // "Saved." or why the address was refused; none before the first save.
    const std::optional<QString>& message() const { return m_message; }

    // Save is offered unless the text is blank at its ends (spaces and tabs; a line break counts).
    bool canSave() const;
    // The field shows the engine's address, dropping what was typed.
    void load();
    // Parses the text as an https address or a loopback http one; on success the engine and the
    // settings take it and the field shows it normalised. A blank text is refused like any other.
    void save();

    // The placeholder of the field: the default server's address.
    static QString placeholder();
    // The footer under the field.
    static QString footer();

signals:
    void changed();

private:
    AppModel& m_app;
    QString m_text;
    std::optional<QString> m_message;
};

} // namespace quiventra

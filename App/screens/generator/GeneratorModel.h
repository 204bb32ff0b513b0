#pragma once

#include "QuiventraKit/tools/PassphraseOptions.h"
#include "QuiventraKit/tools/PasswordOptions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of the password generator sheet: its mode and options, the value it made, the strength
// the options promise, and when it makes a new value. Every change of mode or options makes one at
// once; a change that would leave no kind of character springs back (and makes one too). A failure
// keeps the previous value and shows the error. Copy offers only a value of the mode shown, so an
// earlier password is never copied under the name "Passphrase". Keeps nothing between openings.
class GeneratorModel : public QObject {
    Q_OBJECT

public:
    enum class Mode { password, passphrase };

    // Makes a passphrase; throws GeneratorError. The shipped word list unless a test gives another.
    using PassphraseMaker = std::function<QString(const PassphraseOptions&)>;

    static constexpr PasswordOptions defaultPasswordOptions{20, true, true, true, true, false};
    static PassphraseOptions defaultPassphraseOptions() { return {5, QStringLiteral("-"), false, false}; }

    explicit GeneratorModel(AppModel& app, PassphraseMaker makePassphrase = {}, QObject* parent = nullptr);

    // "Password" or "Passphrase": the mode's title and the label of its copied value.
    static QString rawValue(Mode mode);

    Mode mode() const { return m_mode; }
    const PasswordOptions& passwordOptions() const { return m_passwordOptions; }
    const PassphraseOptions& passphraseOptions() const { return m_passphraseOptions; }
    const QString& generated() const { return m_generated; }
    const std::optional<QString>& errorText() const { return m_errorText; }

    void setMode(Mode mode);
    void setPasswordOptions(const PasswordOptions& options);
    void setPassphraseOptions(const PassphraseOptions& options);

    // The sheet came on screen: the first value, once.
    void appear();
    // A new value of the current mode; counts as user activity.
    void regenerate();

    // The entropy the current mode's options promise, and its score and label.
    double entropy() const;
    int score() const;
    QString label() const;
    // "Generated password" or "Generated passphrase".
    QString outputLabel() const;

    // A value of the current mode is there to copy.
    bool canCopy() const;
    // Copies it as a secret, labelled with the mode; nothing when there is none.
    void copy();

signals:
    void changed();

private:
    AppModel& m_app;
    PassphraseMaker m_makePassphrase;
    Mode m_mode = Mode::password;
    PasswordOptions m_passwordOptions = defaultPasswordOptions;
    PassphraseOptions m_passphraseOptions = defaultPassphraseOptions();
    QString m_generated;
    std::optional<Mode> m_generatedMode; // the mode that made `generated`
    std::optional<QString> m_errorText;
};

} // namespace quiventra

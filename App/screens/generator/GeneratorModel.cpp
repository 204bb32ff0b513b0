/*
 * Holds the generator's mode and options and makes a value from them. The setters and appear lead
 * to regenerate, which stores either a value or an error and emits changed in both cases. Strength
 * is worked out from the options, while copying depends on which mode made the stored value.
 */
#include "App/screens/generator/GeneratorModel.h"

#include "App/model/AppModel.h"
#include "App/model/ErrorText.h"
#include "App/model/ItemActions.h"
#include "QuiventraKit/tools/PasswordGenerator.h"

namespace quiventra {

namespace {

// With all four off there would be no characters to build a password from.
bool hasCharacterClass(const PasswordOptions& options) {
    return options.upper || options.lower || options.digits || options.symbols;
}

} // namespace

GeneratorModel::GeneratorModel(AppModel& app, PassphraseMaker makePassphrase, QObject* parent)
    : QObject(parent), m_app(app), m_makePassphrase(std::move(makePassphrase)) {
    if (!m_makePassphrase)
        m_makePassphrase = [](const PassphraseOptions& options) {
            return PasswordGenerator::generatePassphrase(options);
        };
}

QString GeneratorModel::rawValue(Mode mode) {
    return mode == Mode::password ? QStringLiteral("Password") : QStringLiteral("Passphrase");
}

void GeneratorModel::setMode(Mode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    regenerate();
}

// With only digits on, switching digits off leaves no class: the options stay as they were, and
// regenerate still emits changed, so a listener can show the old options again.
void GeneratorModel::setPasswordOptions(const PasswordOptions& options) {
    if (options == m_passwordOptions)
        return;
    // Refusing the change restores the old options, which is itself a change: a new value follows.
    if (hasCharacterClass(options))
        m_passwordOptions = options;
    regenerate();
}

void GeneratorModel::setPassphraseOptions(const PassphraseOptions& options) {
    if (options == m_passphraseOptions)
        return;
    m_passphraseOptions = options;
    regenerate();
}

// The test is for a value, not for an earlier call: if the first attempt failed, the next call
// tries again.
void GeneratorModel::appear() {
    if (m_generated.isEmpty())
        regenerate();
}

// The mode is recorded only after a value was made. If a switch from password to passphrase
// throws, the old password stays with its own mode, and canCopy() is false while passphrase is
// shown.
void GeneratorModel::regenerate() {
    try {
        m_generated = m_mode == Mode::passphrase ? m_makePassphrase(m_passphraseOptions)
                                                 : PasswordGenerator::generatePassword(m_passwordOptions);
        m_generatedMode = m_mode;
        m_errorText.reset();
    } catch (const std::exception& error) {
        m_errorText = ErrorText::message(error);
    }
    m_app.userDidInteract();
    emit changed();
}

double GeneratorModel::entropy() const {
    return m_mode == Mode::passphrase ? PasswordGenerator::entropyBits(m_passphraseOptions)
                                      : PasswordGenerator::entropyBits(m_passwordOptions);
}

// Entropy gives the score and the score gives the label, so all three describe the current options
// even when the last attempt failed.
int GeneratorModel::score() const {
    return PasswordGenerator::score(entropy());
}

QString GeneratorModel::label() const {
    return PasswordGenerator::label(score());
}

QString GeneratorModel::outputLabel() const {
    return QStringLiteral("Generated ") + rawValue(m_mode).toLower();
}

bool GeneratorModel::canCopy() const {
    return !m_generated.isEmpty() && m_generatedMode == m_mode;
}

void GeneratorModel::copy() {
    if (canCopy())
        m_app.itemActions().copy(m_generated, rawValue(m_mode), true);
}

} // namespace quiventra

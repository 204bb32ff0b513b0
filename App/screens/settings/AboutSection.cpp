/*
 * Fills a settings section with value rows and a footer when it is built, and does not update them
 * later. Only the version is worked out, from the information dictionary; the cryptography rows
 * are literal text, so a change of algorithm or parameters has to be made here too.
 */
#include "App/screens/settings/AboutSection.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassFormRow.h"
#include "App/design/GlassText.h"
#include "QuiventraKit/security/InfoDictionary.h"

namespace quiventra {

namespace {

QString textOr(const InfoDictionary& info, const QString& key, const QString& fallback) {
    // The type is checked rather than converted: a build stored as the number 45 is not a string,
    // so the fallback "1" is shown.
    const QVariant value = info.infoValue(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

} // namespace

AboutSection::AboutSection(QWidget* parent) : GlassSection(QStringLiteral("About"), parent) {
    addRow(GlassFormRow::value(QStringLiteral("Version"), version(InfoDictionary::main())));
    addRow(GlassFormRow::value(QStringLiteral("Encryption"), QStringLiteral("XChaCha20-Poly1305")));
    addRow(GlassFormRow::value(QStringLiteral("Key derivation"), QStringLiteral("Argon2id · 64 MiB")));
    setFooter(new GlassText(
        QStringLiteral("Items are encrypted on this device with libsodium before they are sent. "
                       "The server stores only ciphertext and never receives your master "
                       "password or keys."),
        GlassFonts::sans(TextStyle::footnote), GlassToken::t3));
}

QString AboutSection::version(const InfoDictionary& info) {
    return textOr(info, QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0")) +
           QStringLiteral(" (") + textOr(info, QStringLiteral("CFBundleVersion"), QStringLiteral("1")) +
           QStringLiteral(")");
}

} // namespace quiventra

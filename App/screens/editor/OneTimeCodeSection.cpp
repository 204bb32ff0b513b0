/*
 * Ties one secret row to the draft's authenticator key in both directions. Typing goes through
 * textEdited into setTotp, and a draft change writes totp() back into the row.
 */
#include "App/screens/editor/OneTimeCodeSection.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/screens/EditorRow.h"
#include "App/screens/editor/ItemEditorModel.h"
#include "App/screens/editor/SecretEditorRow.h"

namespace quiventra {

// The pair {1, 3} is the least and most lines of the revealed field; the masked field is a single
// line and does not use it.
OneTimeCodeSection::OneTimeCodeSection(ItemEditorModel& model, QWidget* parent)
    : GlassSection(QStringLiteral("One-Time Codes"), parent), m_model(model),
      m_key(new SecretEditorRow(QStringLiteral("Setup key"),
                                QStringLiteral("Authenticator key or otpauth:// link"),
                                QStringLiteral("setup key"), {1, 3}, QStringLiteral("editor.totp"))) {
    addRow(new EditorRow(QStringLiteral("Setup key"), m_key));
    setFooter(
        new GlassText(QStringLiteral("Paste the setup key a site shows when you turn on two-factor sign-in. "
                                     "Quiventra then shows its 6-digit codes."),
                      GlassFonts::sans(TextStyle::footnote), GlassToken::t3));
    connect(m_key, &SecretEditorRow::textEdited, &m_model, &ItemEditorModel::setTotp);
    connect(&m_model, &ItemEditorModel::draftChanged, this, [this] { m_key->setText(m_model.totp()); });
    // The connection above reports later changes only, so the key the draft already has is put in
    // here.
    m_key->setText(m_model.totp());
}

} // namespace quiventra

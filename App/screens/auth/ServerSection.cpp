/*
 * Binds the server row and its address field to the shared AuthModel in both directions. Clicks
 * and edits go to the model, its changed signal leads to refresh, and refresh copies the model's
 * state back into the widgets.
 */
#include "App/screens/auth/ServerSection.h"

#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/InputField.h"
#include "App/screens/auth/AuthModel.h"
#include "App/screens/auth/ServerToggle.h"

#include <QVBoxLayout>

namespace quiventra {

ServerSection::ServerSection(AuthModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_toggle(new ServerToggle), m_open(new QWidget),
      m_field(new GlassField) {
    auto* section = new QVBoxLayout(this);
    section->setContentsMargins(0, 4, 0, 0);
    section->setSpacing(10);
    m_toggle->setObjectName(QStringLiteral("auth.serverToggle"));
    section->addWidget(m_toggle);

    // The field and its footer share one container, so a single setVisible opens or closes both.
    auto* open = new QVBoxLayout(m_open);
    open->setContentsMargins(0, 0, 0, 0);
    open->setSpacing(10);
    m_field->setObjectName(QStringLiteral("auth.server"));
    m_field->setPlaceholderText(QStringLiteral("https://vault.example.com"));
    m_field->setAccessibleName(QStringLiteral("Server address"));
    m_field->setVerbatim();
    open->addLayout(new InputField(QStringLiteral("Server address"), m_field));
    auto* footer =
        new GlassText(AuthModel::serverFooter(), GlassFonts::sans(TextStyle::caption), GlassToken::t3);
    footer->setObjectName(QStringLiteral("auth.serverFooter"));
    open->addWidget(footer);
    section->addWidget(m_open);

    connect(m_toggle, &QAbstractButton::clicked, &m_model, &AuthModel::toggleServer);
    // textEdited reports the user's edits and not setText, so the write in refresh does not come
    // back here.
    connect(m_field, &QLineEdit::textEdited, &m_model, &AuthModel::setServerText);
    connect(&m_model, &AuthModel::changed, this, &ServerSection::refresh);
    refresh();
}

void ServerSection::refresh() {
    m_toggle->setText(m_model.serverRowText());
    m_toggle->setChecked(m_model.showServer());
    m_open->setVisible(m_model.showServer());
    // Setting the text moves the cursor to the end, which would disturb typing in the middle, so
    // equal text is left alone.
    if (m_field->text() != m_model.serverText())
        m_field->setText(m_model.serverText());
    m_field->setEnabled(m_model.serverFieldEnabled());
}

} // namespace quiventra

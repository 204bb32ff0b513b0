/*
 * Shows a warning symbol and a text about the vault, or nothing when there is nothing to warn of.
 * Whether the session ended and how many items are unreadable decide the text; a change of either
 * leads to a refresh, which sets text and visibility together.
 */
#include "App/screens/vault/VaultStatusBanner.h"

#include "App/design/FontWeight.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"
#include "App/model/VaultStatusBannerText.h"
#include "QuiventraKit/engine/VaultClient.h"

#include <QEvent>
#include <QHBoxLayout>

namespace quiventra {

VaultStatusBanner::VaultStatusBanner(VaultClient& vault, QWidget* parent)
    : QWidget(parent), m_vault(vault),
      m_text(new GlassText(QString(), GlassFonts::sans(TextStyle::footnote), GlassToken::warning)) {
    setObjectName(QStringLiteral("vaultStatusBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top, the symbol stays beside the first line when the text wraps.
    row->addWidget(new SymbolView(VaultStatusBannerText::systemImage(), 12, GlassToken::warning), 0,
                   Qt::AlignTop);
    row->addWidget(m_text, 1);
    connect(&m_vault, &VaultClient::needsSignInChanged, this, &VaultStatusBanner::refresh);
    connect(&m_vault, &VaultClient::unreadableCountChanged, this, &VaultStatusBanner::refresh);
    refresh();
}

QString VaultStatusBanner::text() const {
    return m_text->text();
}

void VaultStatusBanner::refresh() {
    const std::optional<QString> text =
        VaultStatusBannerText::text(m_vault.needsSignIn(), m_vault.unreadableCount());
    // No warning also empties the text, so text() never returns an outdated one.
    m_text->setText(text.value_or(QString()));
    // Without a parent, showing would open a window of its own; the banner waits for its list.
    if (parentWidget())
        setVisible(text.has_value());
}

bool VaultStatusBanner::event(QEvent* event) {
    // A refresh without a parent sets the text but leaves visibility alone; gaining a parent makes
    // up for that here.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

} // namespace quiventra

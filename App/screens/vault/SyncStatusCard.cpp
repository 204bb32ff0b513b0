/*
 * Shows the engine's sync state on a pressable card that is partly painted and partly made of
 * child widgets. The engine's signals, the redraw timer and showing the card all lead to one
 * refresh, which reads the rules anew and sets text, accessible name, progress indicator and
 * enabled state together. Painting adds the card, the dot and the sync symbol, which shares its
 * place with the progress indicator.
 */
#include "App/screens/vault/SyncStatusCard.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassProgressIndicator.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassText.h"
#include "App/design/SurfaceLook.h"
#include "App/design/SymbolImage.h"
#include "App/model/AppModel.h"
#include "App/model/CommandShortcuts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quiventra {

SyncStatusCard::SyncStatusCard(AppModel& app, QWidget* parent)
    : QAbstractButton(parent), m_app(app),
      m_text(new GlassText(QString(), GlassFonts::mono(TextStyle::caption2, FontWeight::medium),
                           GlassToken::t2)),
      m_progress(new GlassProgressIndicator(progressSize)) {
    setObjectName(QStringLiteral("toolbar.sync"));
    setToolTip(CommandShortcuts::helpText(QStringLiteral("Sync now"), CommandShortcuts::syncNow()));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    GlassFocusRing::attach(this, radius);
    m_text->setMaxLines(2);
    // The children let the mouse through, so a press on the text or the indicator reaches the
    // button beneath.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden, it keeps its place for the sync symbol.
    QSizePolicy keepPlace = m_progress->sizePolicy();
    // Without this the text would widen and could wrap differently whenever a sync ends, and would
    // run under the painted symbol.
    keepPlace.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepPlace);

    const int inset = static_cast<int>(padding);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(static_cast<int>(spacing));
    // A layout adds no spacing next to a spacer: the dot's gap is part of its room.
    row->addSpacing(static_cast<int>(dotInset + dotSize + spacing));
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);
    // 16 of content and 10 of padding above and below give at least 36; two lines of text can make
    // the card taller.
    setMinimumHeight(static_cast<int>(minimumContentHeight + 2 * padding));

    VaultClient& vault = m_app.vault();
    connect(&vault, &VaultClient::isSyncingChanged, this, &SyncStatusCard::refresh);
    connect(&vault, &VaultClient::needsSignInChanged, this, &SyncStatusCard::refresh);
    connect(&vault, &VaultClient::lastSyncAtChanged, this, &SyncStatusCard::refresh);
    connect(this, &QAbstractButton::clicked, this, [this] { m_app.syncNow(); });
    repaintOnGlassChanges(this);
    refresh();
}

SyncStatusRules SyncStatusCard::rules() const {
    const VaultClient& vault = m_app.vault();
    // The values fill the struct by position, so their order must match its fields: sign-in,
    // syncing, last sync.
    return {vault.needsSignIn(), vault.isSyncing(), vault.lastSyncAt()};
}

QString SyncStatusCard::statusText() const {
    return m_text->text();
}

bool SyncStatusCard::showsProgress() const {
    // Asks whether the indicator itself was hidden, which holds even while the card or its window
    // is not on screen; isVisible would be false then.
    return !m_progress->isHidden();
}

void SyncStatusCard::refresh() {
    const SyncStatusRules now = rules();
    const QString text = now.text(m_app.now());
    m_text->setText(text);
    setAccessibleName(text);
    m_progress->setVisible(now.isSyncing);
    // A disabled button emits no click, so this is what stops a second sync while one runs, or a
    // sync after the session ended.
    setEnabled(now.canSync());
    update();
}

void SyncStatusCard::scheduleRedraw() {
    // Each shot fires once, so the callback refreshes and arms the next one. The chain lives in
    // the one handle kept here, which hiding the card resets.
    m_redraw = m_app.timers().startSingleShot(redrawInterval, [this] {
        refresh();
        scheduleRedraw();
    });
}

void SyncStatusCard::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // The relative time may have aged while the card was hidden, so it is renewed now and not only
    // after the first interval.
    refresh();
    scheduleRedraw();
}

void SyncStatusCard::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    m_redraw.reset();
}

void SyncStatusCard::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void SyncStatusCard::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

QRectF SyncStatusCard::trailingBox() const {
    // On a card 200 wide and 36 high the box starts at x = 200 - 10 - 12 = 178 and y = 12, where
    // the layout puts the progress indicator; the two must agree, or the symbol jumps when a sync
    // starts.
    return QRectF(width() - padding - progressSize, (height() - progressSize) / 2, progressSize,
                  progressSize);
}

void SyncStatusCard::paintEvent(QPaintEvent*) {
    const GlassEnvironment environment = GlassEnvironment::current();
    const InnerCardLook look = InnerCardLook::resolve(environment);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::roundedRect(rect(), radius), look.fill);
    GlassPaint::strokeInside(painter, rect(), radius, look.stroke, look.strokeWidth);

    const SyncStatusRules now = rules();
    // The dot spans x = 11 to 16; with the gap of 8 the text starts at 24, which is the padding of
    // 10 plus the 14 the layout reserves.
    const QRectF dot(padding + dotInset, (height() - dotSize) / 2, dotSize, dotSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Glass::color(now.dot(), environment));
    painter.drawEllipse(dot);
    if (!now.isSyncing)
        SymbolImage::paint(painter, trailingBox(), QStringLiteral("arrow.triangle.2.circlepath"), symbolSize,
                           Glass::color(m_hovering ? GlassToken::t1 : GlassToken::t4, environment));
}

} // namespace quiventra

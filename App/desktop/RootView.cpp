/*
 * Keeps one screen for the vault's state and swaps it when that state changes. A change runs
 * stateChanged and then replaceScreen, which makes the new screen, closes what the old one had
 * open and either discards the old one at once or fades between the two. While a fade runs,
 * m_current, m_leaving and m_crossFade belong together, and finishCrossFade ends it, whether at
 * its natural end or because the next change came early.
 */
#include "App/desktop/RootView.h"

#include "App/model/AppModel.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace quiventra {

namespace {

// The screen owns the effect, which is deleted when another effect or none is set. The start
// opacity is set at once, so a paint before the first tick already shows it.
QPropertyAnimation* fadeAnimation(QWidget* screen, qreal from, qreal to, QObject* parent) {
    auto* effect = new QGraphicsOpacityEffect(screen);
    effect->setOpacity(from);
    screen->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", parent);
    animation->setDuration(int(RootView::crossFadeDuration.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}

} // namespace

RootView::RootView(AppModel& app, Screens screens, QWidget* parent)
    : QWidget(parent), m_app(app), m_screens(std::move(screens)), m_alerts(app, *this) {
    setObjectName(QStringLiteral("root"));
    replaceScreen(false);
    VaultClient& vault = m_app.vault();
    connect(&vault, &VaultClient::stateChanged, this, &RootView::stateChanged);
}

// Only changes after the view was made come here, never the state it was made with.
void RootView::stateChanged() {
    if (m_app.vault().state() == VaultClient::State::loggedOut)
        m_app.resetBiometricOffer();
    replaceScreen(isVisible());
}

QWidget* RootView::makeScreen(VaultClient::State state) {
    switch (state) {
    case VaultClient::State::loggedOut:
        return m_screens.signIn(this);
    case VaultClient::State::locked:
        return m_screens.unlock(this);
    case VaultClient::State::unlocked:
        return m_screens.vault(this);
    }
    return nullptr;
}

void RootView::replaceScreen(bool animated) {
    // Ends a fade still running, so at most one screen is leaving. Locking and unlocking again
    // within 200 ms discards the old vault screen here, and the unlock screen becomes the leaving
    // one.
    finishCrossFade();
    QWidget* leaving = m_current;
    m_current = makeScreen(m_app.vault().state());
    m_current->setGeometry(rect());
    m_current->show();
    // The new screen is stacked above its older siblings, so the overlay has to be raised again.
    if (m_toastOverlay)
        m_toastOverlay->raise();
    if (!leaving)
        return;
    // What the leaving screen holds goes now; only its picture fades. Its menus close too: an item's
    // menu copies the item's secrets.
    for (QDialog* dialog : leaving->findChildren<QDialog*>()) {
        dialog->reject();
        dialog->hide(); // one that refused to close (its save runs) goes with its screen all the same
    }
    for (QMenu* menu : leaving->findChildren<QMenu*>())
        menu->close();
    leaving->setEnabled(false);
    if (!animated) {
        discard(leaving);
        return;
    }
    m_leaving = leaving;
    m_crossFade = new QParallelAnimationGroup(this);
    m_crossFade->setObjectName(QStringLiteral("root.crossFade"));
    m_crossFade->addAnimation(fadeAnimation(m_current, 0.0, 1.0, m_crossFade));
    m_crossFade->addAnimation(fadeAnimation(leaving, 1.0, 0.0, m_crossFade));
    connect(m_crossFade, &QAbstractAnimation::finished, this, &RootView::finishCrossFade);
    m_crossFade->start();
}

void RootView::finishCrossFade() {
    if (!m_crossFade)
        return;
    QParallelAnimationGroup* crossFade = m_crossFade;
    // Cleared before stop(), so that a nested call returns at the guard above. The group may be
    // the sender of the signal being handled, so it is deleted later, together with its two
    // animations.
    m_crossFade = nullptr;
    crossFade->stop();
    crossFade->deleteLater();
    if (m_current)
        m_current->setGraphicsEffect(nullptr);
    discard(m_leaving);
    m_leaving = nullptr;
}

void RootView::discard(QWidget* screen) {
    if (!screen)
        return;
    screen->hide();
    // Deferred, since the change of state may have begun in a slot of this very screen.
    screen->deleteLater();
}

void RootView::rebuildScreen() {
    replaceScreen(false);
}

void RootView::setToastOverlay(QWidget* overlay) {
    delete m_toastOverlay;
    m_toastOverlay = overlay;
    // Setting a parent hides the widget, hence the show() below.
    overlay->setParent(this);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
}

void RootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void RootView::layOut() {
    for (QWidget* child : {m_current.data(), m_leaving.data(), m_toastOverlay.data()})
        if (child)
            child->setGeometry(rect());
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_alerts.refresh();
}

} // namespace quiventra

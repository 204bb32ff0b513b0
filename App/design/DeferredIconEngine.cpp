/*
 * Forwards drawing and measuring requests to an icon that a stored function makes on the first of
 * them. They all go through icon(), which fills the state that clones share, so one made icon
 * serves every copy. key() and clone() leave that state alone, so copying does not make the icon.
 */
#include "App/design/DeferredIconEngine.h"

namespace quiventra {

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make)
    : m_shared(std::make_shared<Shared>(Shared{std::move(make), std::nullopt})) {}

const QIcon& DeferredIconEngine::icon() {
    // The function is moved out of the shared state before it is called, so whatever it captured
    // is released once the icon is made.
    if (!m_shared->icon)
        m_shared->icon = std::exchange(m_shared->make, nullptr)();
    return *m_shared->icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, 1.0, mode, state);
}

// `size` is in device pixels already.
QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    // QIcon::pixmap() expects a logical size beside the ratio: 64 device pixels at scale 2 become
    // 32.
    return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

QString DeferredIconEngine::iconName() {
    return icon().name();
}

// The answer depends on the made icon, so even this query makes it.
bool DeferredIconEngine::isNull() {
    return icon().isNull();
}

QString DeferredIconEngine::key() const {
    return QStringLiteral("quiventra.deferred");
}

QIconEngine* DeferredIconEngine::clone() const {
    return new DeferredIconEngine(m_shared);
}

} // namespace quiventra

#pragma once

#include <QIcon>
#include <QIconEngine>
#include <functional>
#include <memory>
#include <optional>

namespace quiventra {

// An icon that is made when it is first drawn or measured, not when it is handed out: a widget made
// at start that shows its icon only later (or never) does not pay for reading it then. Copies share
// the one made icon.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

    // Whether the icon has been made.
    bool isMade() const { return m_shared->icon.has_value(); }

private:
    struct Shared {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    explicit DeferredIconEngine(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    const QIcon& icon();

    std::shared_ptr<Shared> m_shared;
};

} // namespace quiventra

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace quiventra {

class GlassTransition;
struct GlassEnvironment;

// How a navigation row looks: the filled symbol in the accent text colour, semibold title and a soft
// accent plate with a hairline when active; otherwise the plain symbol, regular title and a hover fill.
struct GlassNavRowLook {
    QColor background, symbol, title, badge;
    std::optional<QColor> stroke;
    bool emphasized = false;

    static GlassNavRowLook resolve(bool isActive, bool hovering, const GlassEnvironment& environment);

    friend bool operator==(const GlassNavRowLook&, const GlassNavRowLook&) = default;
};

// One row of the sidebar: symbol, title and an optional badge (a count), 34 high. The active row is
// reported as checked to assistive technology; a click runs the action and leaves that to the screen.
class GlassNavRow : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage WRITE setSystemImage)

public:
    static constexpr double height = 34, radius = 11, horizontalPadding = 10, spacing = 10, symbolBox = 20;

    GlassNavRow(const QString& title, const QString& systemImage, bool isActive,
                std::optional<QString> badge = std::nullopt, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& name);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    std::optional<QString> badge() const { return m_badge; }
    void setBadge(std::optional<QString> badge);
    // The symbol drawn: the filled variant while active.
    QString shownSymbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    QString m_systemImage;
    bool m_active;
    std::optional<QString> m_badge;
    bool m_hovering = false;
    QColor m_fromBackground;
    GlassTransition* m_fade;
};

} // namespace quiventra

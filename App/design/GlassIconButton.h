#pragma once

#include "App/design/GlassIconButtonStyle.h"

#include <QAbstractButton>
#include <optional>

namespace quiventra {

class GlassTransition;

// A square button showing one symbol; its spoken label is the accessible name the screen sets.
class GlassIconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage WRITE setSystemImage)

public:
    GlassIconButton(const QString& systemImage, bool outlined = false,
                    std::optional<double> size = std::nullopt, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& name);

    ButtonState state() const;
    GlassIconButtonLook currentLook() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void stateChanged();
    // The button's square, centred in its rect.
    QRectF square() const;

    QString m_systemImage;
    bool m_outlined;
    std::optional<double> m_size;
    bool m_hovering = false;
    GlassIconButtonLook m_fromLook;
    GlassTransition* m_transition;
};

} // namespace quiventra

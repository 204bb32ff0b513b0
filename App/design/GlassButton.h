#pragma once

#include "App/design/GlassButtonStyle.h"

#include <QPushButton>

class QVariantAnimation;

namespace quiventra {

class GlassShadowCaster;
class GlassTransition;

// A capsule push button of one of the four kinds, optionally with a symbol before its title. The
// capsule is its hit area; hover, press and enabled changes fade over 0.14 to 0.16 s. A primary
// button casts the accent glow below it. It is not a dialog's auto-default button: Return reaches the
// screen, which decides (see GlassSheetBar). While busy it shows a small progress indicator in place of
// its symbol and title, and keeps its size.
class GlassButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage WRITE setSystemImage)

public:
    using Kind = GlassButtonStyle::Kind;

    GlassButton(const QString& title, Kind kind, bool compact = false, bool fullWidth = false,
                QWidget* parent = nullptr);

    // A button of a grouped form: compact danger when destructive, compact secondary otherwise.
    static GlassButton* formButton(const QString& title, bool destructive, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& name);
    ButtonState state() const;
    // The look being painted now (mid-fade, a blend of the old and the new).
    GlassButtonLook currentLook() const;

    // While busy the button shows the small progress indicator in place of its symbol and title,
    // keeping its size; its title stays its accessible name. Busy does not disable it.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void stateChanged(int durationMs);
    void syncGlow();
    void syncSpin();

    Kind m_kind;
    bool m_compact;
    QString m_systemImage;
    bool m_hovering = false;
    GlassButtonLook m_fromLook;
    GlassTransition* m_transition;
    GlassShadowCaster* m_glow = nullptr;
    bool m_busy = false;
    QVariantAnimation* m_spin = nullptr; // made when first busy
};

} // namespace quiventra

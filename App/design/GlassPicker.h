#pragma once

#include "App/design/GlassButton.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace quiventra {

// A pop-up choice: a compact secondary capsule showing the chosen option's title with chevrons after
// it; a click opens a menu of every option with the chosen one checked. Picking an option emits
// `selected` with its value and shows it; setSelection() emits nothing. The screen names it.
class GlassPicker : public GlassButton {
    Q_OBJECT

public:
    struct Option {
        QVariant value;
        QString title;
    };

    explicit GlassPicker(QList<Option> options, QWidget* parent = nullptr);

    const QList<Option>& options() const { return m_options; }
    QVariant selection() const { return m_selection; }
    // Shows the option of that value; a value of no option shows an empty title.
    void setSelection(const QVariant& value);
    // The open menu, while it is open.
    QMenu* menu() const { return m_menu; }

signals:
    void selected(const QVariant& value);

private:
    void openMenu();

    QList<Option> m_options;
    QVariant m_selection;
    QPointer<QMenu> m_menu;
};

} // namespace quiventra

#include "App/design/GlassPicker.h"

#include <QActionGroup>
#include <QMenu>

namespace quiventra {

GlassPicker::GlassPicker(QList<Option> options, QWidget* parent)
    : GlassButton(QString(), Kind::secondary, true, false, parent), m_options(std::move(options)) {
    setSystemImage(QStringLiteral("chevron.up.chevron.down"));
    setSymbolTrailing(true);
    connect(this, &QAbstractButton::clicked, this, &GlassPicker::openMenu);
}

void GlassPicker::setSelection(const QVariant& value) {
    m_selection = value;
    QString title;
    for (const Option& option : m_options)
        if (option.value == value)
            title = option.title;
    setText(title);
    updateGeometry();
}

void GlassPicker::openMenu() {
    if (m_menu)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(objectName() + QStringLiteral(".menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* group = new QActionGroup(menu);
    for (const Option& option : m_options) {
        QAction* action = menu->addAction(option.title);
        action->setCheckable(true);
        action->setChecked(option.value == m_selection);
        group->addAction(action);
        const QVariant value = option.value;
        connect(action, &QAction::triggered, this, [this, value] {
            setSelection(value);
            emit selected(value);
        });
    }
    m_menu = menu;
    menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace quiventra

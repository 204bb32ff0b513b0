#include "App/desktop/SettingsWindow.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassRoot.h"
#include "App/design/GlassWindowStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quiventra {

SettingsWindow::ContentFactory SettingsWindow::placeholder() {
    return [](QWidget* parent) {
        auto* content = new QLabel(QStringLiteral("Settings"), parent);
        content->setObjectName(QStringLiteral("settings.placeholder"));
        content->setAlignment(Qt::AlignCenter);
        content->setMinimumSize(480, 320);
        return content;
    };
}

SettingsWindow::SettingsWindow(ContentFactory content, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    GlassWindowStyle::apply(this, true);
    // The opaque backdrop right behind the content, the window's translucent one behind that.
    new GlassBackdrop(false, this);
    new GlassBackdrop(true, this);
    GlassRoot::apply(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content(this));
}

void SettingsWindow::present() {
    show();
    raise();
    activateWindow();
}

} // namespace quiventra

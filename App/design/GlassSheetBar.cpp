/*
 * Stacks a title bar, the given content and a bar of buttons, and answers Return, Enter and Escape
 * as well as clicks. The options are kept for the widget's lifetime and supply the callbacks to
 * both kinds of input. Keys are judged by the options and not by the buttons, so the setters
 * update the two together.
 */
#include "App/design/GlassSheetBar.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassDivider.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassMaterialBar.h"
#include "App/design/GlassTitleLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace quiventra {

namespace {

// Needs both the title and the callback: a title alone makes no button and leaves Return without
// effect. Code that has passed this test may use both without checking again.
bool hasConfirm(const GlassSheetBar::Options& options) {
    return options.confirmTitle.has_value() && static_cast<bool>(options.onConfirm);
}

QWidget* titleBar(const QString& title) {
    auto* bar = new GlassMaterialBar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 16, 20, 8);
    row->addWidget(new GlassTitleLabel(
        title, GlassFonts::withTracking(GlassFonts::sans(TextStyle::title2, FontWeight::semibold), -0.3)));
    row->addStretch();
    return bar;
}

} // namespace

GlassSheetBar::GlassSheetBar(Options options, QWidget* content, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Reads m_options, since the parameter has been moved from by now.
    column->addWidget(titleBar(m_options.title));
    // The only item with a stretch factor, so spare height goes to the content while the bars keep
    // theirs.
    column->addWidget(content, 1);

    auto* actions = new GlassMaterialBar;
    auto* stack = new QVBoxLayout(actions);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new GlassDivider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(8);
    row->addStretch();
    m_cancel = new GlassButton(m_options.cancelTitle, GlassButton::Kind::ghost);
    m_cancel->setEnabled(!m_options.cancelDisabled);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // The cancel button is made even without a callback, so the check happens on each click.
        if (m_options.onCancel)
            m_options.onCancel();
    });
    row->addWidget(m_cancel);
    if (hasConfirm(m_options)) {
        m_confirm = new GlassButton(*m_options.confirmTitle, GlassButton::Kind::primary);
        m_confirm->setObjectName(m_options.confirmIdentifier);
        m_confirm->setEnabled(!m_options.confirmDisabled);
        connect(m_confirm, &QAbstractButton::clicked, this, [this] { m_options.onConfirm(); });
        row->addWidget(m_confirm);
    }
    stack->addLayout(row);
    column->addWidget(actions);
}

// Decides from its arguments alone. Return gives none while confirm is disabled, and Escape gives
// none while cancel is disabled or has no callback.
GlassSheetBar::KeyAction GlassSheetBar::action(int key, const Options& options) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hasConfirm(options) && !options.confirmDisabled)
        return KeyAction::confirm;
    if (key == Qt::Key_Escape && !options.cancelDisabled && options.onCancel)
        return KeyAction::cancel;
    return KeyAction::none;
}

void GlassSheetBar::setCancelDisabled(bool disabled) {
    m_options.cancelDisabled = disabled;
    m_cancel->setEnabled(!disabled);
}

void GlassSheetBar::setConfirmDisabled(bool disabled) {
    m_options.confirmDisabled = disabled;
    // The confirm button was made only if hasConfirm() held; the flag is recorded either way.
    if (m_confirm)
        m_confirm->setEnabled(!disabled);
}

void GlassSheetBar::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when no action follows, so that Escape with cancel disabled does not travel on
    // to a parent that might close on it.
    event->accept();
    switch (action(key, m_options)) {
    case KeyAction::confirm:
        // Called without a check, because action() returns confirm or cancel only when the
        // matching callback is set.
        m_options.onConfirm();
        break;
    case KeyAction::cancel:
        m_options.onCancel();
        break;
    case KeyAction::none:
        break;
    }
}

} // namespace quiventra

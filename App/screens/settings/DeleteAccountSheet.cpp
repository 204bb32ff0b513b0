/*
 * Frames the deletion form as a window-modal dialog of fixed size, with a divider and a cancel bar
 * below it. The sheet holds no deletion logic: the form and its model do the work, and the sheet
 * only offers the way out.
 */
#include "App/screens/settings/DeleteAccountSheet.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassDivider.h"
#include "App/screens/settings/DeleteAccountView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

DeleteAccountSheet::DeleteAccountSheet(AppModel& app, QWidget* parent)
    : QDialog(parent), m_view(new DeleteAccountView(app)),
      m_cancel(new GlassButton(QStringLiteral("Cancel"), GlassButton::Kind::secondary)) {
    setObjectName(QStringLiteral("deleteAccountSheet"));
    setWindowTitle(QStringLiteral("Delete Account"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(width, height);
    // Made before the layout takes in the other widgets, so it lies beneath them; it is not in the
    // layout itself.
    new GlassBackdrop(false, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_view, 1);
    column->addWidget(new GlassDivider);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    bar->addStretch(1);
    bar->addWidget(m_cancel);
    column->addLayout(bar);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

} // namespace quiventra

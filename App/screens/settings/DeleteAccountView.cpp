/*
 * Builds the deletion form and links it to its own DeleteAccountModel. The typed password goes to
 * the model on each edit, but the submit button only opens a confirmation; the model's submit runs
 * from there. Every change of the model comes back through refresh, which sets the button and the
 * error.
 */
#include "App/screens/settings/DeleteAccountView.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFormRow.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/model/AppModel.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/settings/DeleteAccountModel.h"
#include "App/screens/settings/ErrorSection.h"
#include "App/screens/settings/PaneFields.h"

namespace quiventra {

namespace {

const QString warningSymbol = QStringLiteral("exclamationmark.triangle.fill");

} // namespace

DeleteAccountView::DeleteAccountView(AppModel& app, QWidget* parent)
    : GlassForm(true, parent), m_model(new DeleteAccountModel(app, this)),
      m_password(PaneFields::secure(QStringLiteral("Master password"), QStringLiteral("delete.password"))),
      m_error(new ErrorSection(QStringLiteral("delete.error"))),
      m_submit(GlassButton::formButton(QStringLiteral("Delete Account Permanently"), true)),
      m_confirm(app.vault()) {
    auto* warning = new GlassSection(QString());
    warning->addRow(
        new GlassSymbolLabel(QStringLiteral("This permanently deletes your account, every item and "
                                            "folder, and signs out all devices. It cannot be undone."),
                             warningSymbol, GlassToken::dangerText));
    addSection(warning);

    auto* confirmSection = new GlassSection(QStringLiteral("Confirm with your master password"));
    confirmSection->addRow(m_password);
    addSection(confirmSection);

    addSection(m_error);

    auto* submitSection = new GlassSection(QString());
    m_submit->setObjectName(QStringLiteral("delete.submit"));
    submitSection->addRow(new GlassFormRow(QString(), m_submit));
    addSection(submitSection);

    // This link goes one way: refresh does not write the field, so the model follows what is typed
    // and not the reverse.
    connect(m_password, &QLineEdit::textEdited, m_model, &DeleteAccountModel::setPassword);
    // Like the sheet it lies in, the confirmation closes when the vault locks.
    connect(m_submit, &QAbstractButton::clicked, this, [this] {
        m_confirm.present(AlertDialog::makeConfirmation(
            QStringLiteral("deleteConfirmation"),
            {QStringLiteral("Delete your Quiventra account?"),
             QStringLiteral("All items and folders on the server will be gone for good."),
             QStringLiteral("Delete Everything")},
            [model = QPointer<DeleteAccountModel>(m_model)] {
                // The guarded pointer turns the answer into nothing if the model is already gone.
                // The password is not captured here: submit takes the one the model holds when it
                // is called.
                if (model)
                    model->submit();
            },
            this));
    });
    connect(m_model, &DeleteAccountModel::changed, this, &DeleteAccountView::refresh);
    // Sets the starting state before any signal: no password yet, so the button is off.
    refresh();
}

GlassSymbolLabel* DeleteAccountView::errorLabel() const {
    return m_error->label();
}

void DeleteAccountView::refresh() {
    // Off while a request runs, which prevents a second one. After a failure the model still holds
    // the password, so the button comes back on and the user can try again without retyping.
    m_submit->setEnabled(m_model->canRequest());
    m_error->setError(m_model->errorText());
}

} // namespace quiventra

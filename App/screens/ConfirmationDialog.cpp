#include "App/screens/ConfirmationDialog.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/SymbolImage.h"
#include "App/model/AppModel.h"

#include <QPushButton>

namespace quiventra {

namespace {

constexpr double warningSymbolSize = 40;

} // namespace

ConfirmationDialog::ConfirmationDialog(const Texts& texts, std::function<void()> onConfirm, QWidget* parent)
    : QMessageBox(parent) {
    setWindowTitle(QStringLiteral("Quiventra"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    showWarningSymbol();
    connect(&Appearance::shared(), &Appearance::changed, this, &ConfirmationDialog::showWarningSymbol);
    setTextFormat(Qt::PlainText);
    setText(texts.title);
    setInformativeText(texts.message);
    QPushButton* action = addButton(texts.action, QMessageBox::DestructiveRole);
    QPushButton* cancel = addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    action->setObjectName(QStringLiteral("confirm.destructive"));
    cancel->setObjectName(QStringLiteral("confirm.cancel"));
    setDefaultButton(cancel);
    setEscapeButton(cancel);
    m_action = action;
    m_cancel = cancel;
    connect(this, &QDialog::finished, this, [this, onConfirm = std::move(onConfirm)] {
        if (clickedButton() == m_action && onConfirm)
            onConfirm();
    });
}

void ConfirmationDialog::showWarningSymbol() {
    const qreal ratio = parentWidget() ? parentWidget()->devicePixelRatioF() : devicePixelRatioF();
    setIconPixmap(QPixmap::fromImage(SymbolImage::image(QStringLiteral("exclamationmark.triangle.fill"),
                                                        warningSymbolSize,
                                                        Glass::current(GlassToken::warning), ratio)));
}

ConfirmationDialog* ConfirmationDialog::make(const QString& objectName, const Texts& texts,
                                             std::function<void()> onConfirm, QWidget* parent) {
    auto* dialog = new ConfirmationDialog(texts, std::move(onConfirm), parent);
    dialog->setObjectName(objectName);
    return dialog;
}

ConfirmationDialog* ConfirmationDialog::open(const QString& objectName, const Texts& texts,
                                             std::function<void()> onConfirm, QWidget* parent) {
    ConfirmationDialog* dialog = make(objectName, texts, std::move(onConfirm), parent);
    dialog->QMessageBox::open();
    return dialog;
}

ConfirmationDialog::Texts ConfirmationDialog::logOutTexts() {
    return {
        QStringLiteral("Log out of Quiventra on this computer?"),
        QStringLiteral("The encrypted copy of your vault on this computer is removed. Your vault stays on "
                       "the server."),
        QStringLiteral("Log Out")};
}

ConfirmationDialog* ConfirmationDialog::openLogOut(AppModel& app, QWidget* parent) {
    return open(
        QStringLiteral("logoutConfirmation"), logOutTexts(), [&app] { app.logOut(); }, parent);
}

} // namespace quiventra

/*
 * Reads an operation's failure as user text and ties a success toast to the account that started
 * the operation.
 */
#include "App/model/Operation.h"

#include "App/model/AppModel.h"
#include "App/model/ErrorText.h"
#include "App/model/ToastCenter.h"

namespace quiventra {

std::optional<QString> OperationStatus::errorText() const {
    if (!failure)
        return std::nullopt;
    return ErrorText::message(failure);
}

bool OperationStatus::failedChangedElsewhere() const {
    return ErrorText::isChangedElsewhere(failure);
}

QCoro::Task<> withToast(AppModel& app, std::function<QCoro::Task<>()> start, QString text,
                        QString systemImage) {
    const auto signedIn = [](const AppModel& model) {
        const std::optional<Account>& account = model.vault().account();
        return account ? std::optional<QString>(account->id) : std::nullopt;
    };
    const QPointer<AppModel> alive(&app);
    const std::optional<QString> asking = signedIn(app);
    // The start function is a by-value parameter kept in this coroutine's frame, so its captures
    // last through the wait. If the operation throws, the toast is skipped and the caller gets the
    // exception.
    QCoro::Task<> operation = start();
    co_await operation;
    if (alive && signedIn(*alive) == asking)
        alive->toasts().show(text, systemImage);
}

} // namespace quiventra

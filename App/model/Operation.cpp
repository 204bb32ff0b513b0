#include "App/model/Operation.h"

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

QCoro::Task<> withToast(QPointer<ToastCenter> toasts, QCoro::Task<> operation, QString text,
                        QString systemImage) {
    co_await operation;
    if (toasts)
        toasts->show(text, systemImage);
}

} // namespace quiventra

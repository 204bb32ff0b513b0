#include "App/model/Operation.h"

#include "App/model/AppModel.h"

namespace quiventra {

std::optional<QString> OperationOutcome::errorText() const {
    if (!failure)
        return std::nullopt;
    return AppModel::message(failure);
}

bool OperationOutcome::failedChangedElsewhere() const {
    return AppModel::isChangedElsewhere(failure);
}

QCoro::Task<> withToast(QPointer<AppModel> app, QCoro::Task<> operation, QString text, QString systemImage) {
    co_await operation;
    if (app)
        app->show(text, systemImage);
}

} // namespace quiventra

/*
 * Builds toasts, drawing a new random id for each call.
 */
#include "App/model/Toast.h"

namespace quiventra {

Toast Toast::make(QString text, QString systemImage) {
    return Toast{QUuid::createUuid(), std::move(text), std::move(systemImage)};
}

} // namespace quiventra

#include "QuiventraKit/api/APIClient.h"

namespace quiventra {

APIError APIClient::decodeError(int status, const QByteArray&) {
    return APIError(status, "internal", QStringLiteral("The server returned an error (%1).").arg(status));
}

} // namespace quiventra

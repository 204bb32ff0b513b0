/*
 * Encodes the text as UTF-8 once, so what() can hand out a pointer without converting.
 */
#include "QuiventraKit/model/LocalizedError.h"

namespace quiventra {

LocalizedError::LocalizedError(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8()) {}

} // namespace quiventra

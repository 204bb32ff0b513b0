/*
 * Builds the exception from a code: the constructor hands the matching user text to LocalizedError
 * and keeps the code for later comparison.
 */
#include "QuiventraKit/tools/GeneratorError.h"

namespace quiventra {

GeneratorError::GeneratorError(Code code) : LocalizedError(userText(code)), m_code(code) {}

QString GeneratorError::userText(Code code) {
    switch (code) {
    case Code::noCharacterSets:
        return QStringLiteral("Turn on at least one kind of character.");
    case Code::wordlistUnavailable:
        return QStringLiteral("The word list could not be loaded.");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace quiventra

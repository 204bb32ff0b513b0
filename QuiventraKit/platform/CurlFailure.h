#pragma once

#include "QuiventraKit/platform/CurlLibrary.h"

#include <QByteArray>
#include <QString>

namespace quiventra::CurlFailure {

// What an exchange knew when curl gave up on it.
struct Facts {
    CURLcode code = CURLE_OK;
    long osError = 0;         // the system's error number curl kept, 0 for none
    bool requestSent = false; // a connection was made and the request went out on it
    QByteArray url;
    const char* detail = nullptr; // curl's own error text, possibly empty
};

// The user's words for a failed exchange: what happened, in one sentence. The error's user text puts
// "Could not reach the server." before it, so this never says that again.
QString describe(const CurlLibrary& curl, const Facts& facts);

} // namespace quiventra::CurlFailure

/*
 * Makes two independent system calls, each tried even if the other fails, and joins their failures
 * into one text.
 */
#include "QuiventraKit/platform/ProcessProtection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace quiventra::ProcessProtection {

QString apply() {
    QString failures;
    // Reads errno, so it must run right after the failed call.
    const auto note = [&failures](const char* what) {
        failures +=
            QStringLiteral("%1: %2. ").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    };
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        note("could not turn off attaching to this process");
    // With the hard limit at 0 too, an unprivileged process cannot raise it again.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0)
        note("could not turn off core files");
    return failures.trimmed();
}

} // namespace quiventra::ProcessProtection

// Feeds arbitrary host texts to the domain-name check, the suffix lookups and the host reduction.
#include "QuiventraKit/tools/DomainName.h"
#include "QuiventraKit/tools/PublicSuffixList.h"
#include "QuiventraKit/tools/URLMatching.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString host = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto name = DomainName::make(host)) {
        if (name->labels().size() != name->asciiLabels().size() || name->asciiName().size() > 253)
            std::abort();
        for (const QString& label : name->asciiLabels())
            for (QChar c : label)
                if (c.unicode() > 0x7F)
                    std::abort();
    }
    if (const auto domain = PublicSuffixList::registrableDomain(host)) {
        if (PublicSuffixList::isPublicSuffix(*domain) || !PublicSuffixList::registrableDomain(*domain))
            std::abort();
    }
    (void)URLMatching::registrableDomainOfHost(host);
    return 0;
}

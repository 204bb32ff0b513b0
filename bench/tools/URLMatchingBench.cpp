// Matching one page address against 10,000 saved logins.
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/tools/URLMatching.h"
#include "QuiventraKit/tools/WebAddress.h"

#include <QStringList>
#include <benchmark/benchmark.h>

using namespace quiventra;

namespace {

QStringList savedAddresses() {
    QStringList saved;
    for (int i = 0; i < 10'000; ++i) {
        switch (i % 4) {
        case 0:
            saved.append(QStringLiteral("https://login.site%1.com/signin").arg(i));
            break;
        case 1:
            saved.append(QStringLiteral("https://www.shop%1.co.uk").arg(i));
            break;
        case 2:
            saved.append(QStringLiteral("192.168.%1.%2:8443").arg(i / 256 % 256).arg(i % 256));
            break;
        default:
            saved.append(QStringLiteral("app%1.example.org").arg(i));
        }
    }
    return saved;
}

QList<VaultItem> savedLogins() {
    QList<VaultItem> items;
    // A fixed time instead of the clock keeps the items the same from run to run.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QStringList addresses = savedAddresses();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        VaultItem item(ItemType::login, QStringLiteral("Login %1").arg(i), QStringLiteral("id-%1").arg(i),
                       now);
        item.login->uris = {addresses[i]};
        items.append(std::move(item));
    }
    return items;
}

void MatchPageAgainstSavedLogins(benchmark::State& state) {
    // Built before the timed loop, so that only the matching is measured.
    const QList<VaultItem> items = savedLogins();
    const QStringList page = {QStringLiteral("https://accounts.site5000.com/login?next=/")};
    for (auto _ : state)
        benchmark::DoNotOptimize(URLMatching::logins(items, page));
    // Counts saved logins rather than pages, so the reported rate is per login compared.
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(MatchPageAgainstSavedLogins)->Unit(benchmark::kMillisecond);

// The same work on bare address texts, without the items around them.
void MatchPageAgainstSavedAddresses(benchmark::State& state) {
    const QStringList saved = savedAddresses();
    for (auto _ : state) {
        // Parsed once per iteration but inside the timing, while each saved text is parsed again
        // on every pass.
        const auto page = WebAddress::parse(u"https://accounts.site5000.com/login?next=/");
        const auto site = page->site();
        int matched = 0;
        for (const QString& text : saved)
            if (const auto address = WebAddress::parse(text);
                address && URLMatching::matchKind(*address, *page, site))
                ++matched;
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * saved.size());
}
BENCHMARK(MatchPageAgainstSavedAddresses)->Unit(benchmark::kMillisecond);

} // namespace

// The item list's search over a 10,000-item vault, for a one-word and a three-word query: the
// engine's list (each entry with the searchable text made at decryption), and a plain list of items
// as the menu-bar extra hands over.
#include "QuiventraKit/engine/VaultClient.h"

#include <benchmark/benchmark.h>

using namespace quiventra;

namespace {

// A mix of the four kinds of item, each with the fields a search looks at.
QList<VaultItem> generatedItems() {
    static const char* const words[] = {"bank", "mail", "shop", "travel", "work", "home", "cloud", "game"};
    QList<VaultItem> items;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (int i = 0; i < 10'000; ++i) {
        const QString word = QString::fromLatin1(words[i % 8]);
        const QString id = QStringLiteral("id-%1").arg(i);
        switch (i % 4) {
        case 0: {
            VaultItem item(ItemType::login, QStringLiteral("%1 account %2").arg(word).arg(i), id, now);
            item.login->username = QStringLiteral("user%1@example.com").arg(i);
            item.login->password = QStringLiteral("secret-%1").arg(i);
            item.login->uris = {QStringLiteral("https://%1%2.example.com/login").arg(word).arg(i)};
            items.append(std::move(item));
            break;
        }
        case 1: {
            VaultItem item(ItemType::note, QStringLiteral("%1 note %2").arg(word).arg(i), id, now);
            item.notes =
                QStringLiteral("Some longer text about %1, kept for later, number %2.").arg(word).arg(i);
            items.append(std::move(item));
            break;
        }
        case 2: {
            VaultItem item(ItemType::card, QStringLiteral("%1 card %2").arg(word).arg(i), id, now);
            item.card->cardholderName = QStringLiteral("Holder %1").arg(i);
            item.card->brand = QStringLiteral("Visa");
            items.append(std::move(item));
            break;
        }
        default: {
            VaultItem item(ItemType::identity, QStringLiteral("%1 identity %2").arg(word).arg(i), id, now);
            item.identity->firstName = QStringLiteral("First%1").arg(i);
            item.identity->lastName = QStringLiteral("Last%1").arg(i);
            item.identity->email = QStringLiteral("person%1@mail.example").arg(i);
            item.identity->company = QStringLiteral("%1 Company").arg(word);
            items.append(std::move(item));
        }
        }
    }
    return items;
}

// The list as the engine holds it after decryption.
VaultItemList engineList(const QList<VaultItem>& items) {
    VaultItemList::Entries entries;
    for (const VaultItem& item : items)
        entries.append(std::make_shared<const VaultItemEntry>(item, QByteArray()));
    return VaultItemList(std::move(entries));
}

template <typename Items> void searchFor(benchmark::State& state, const Items& items, const QString& query) {
    qsizetype found = 0;
    for (auto _ : state) {
        const Items kept = VaultClient::filter(items, query);
        found = kept.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * items.size());
}

const QList<VaultItem>& plainItems() {
    static const QList<VaultItem> items = generatedItems();
    return items;
}

const VaultItemList& engineItems() {
    static const VaultItemList items = engineList(plainItems());
    return items;
}

void SearchOneWord(benchmark::State& state) {
    searchFor(state, engineItems(), QStringLiteral("bank"));
}
BENCHMARK(SearchOneWord)->Unit(benchmark::kMillisecond);

void SearchThreeWords(benchmark::State& state) {
    searchFor(state, engineItems(), QStringLiteral("Bank  account example"));
}
BENCHMARK(SearchThreeWords)->Unit(benchmark::kMillisecond);

void SearchPlainListThreeWords(benchmark::State& state) {
    searchFor(state, plainItems(), QStringLiteral("Bank  account example"));
}
BENCHMARK(SearchPlainListThreeWords)->Unit(benchmark::kMillisecond);

} // namespace

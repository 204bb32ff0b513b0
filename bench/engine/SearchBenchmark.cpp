// The engine's search of the item list over generated vaults of 1,000, 10,000 and 50,000 items of
// the four kinds, each with 900 characters of notes (sentences of made-up words and numbers), kept as
// the engine keeps its list after decryption; and the plain list of items the menu-bar extra hands
// over. Goals (medians): a two-word query over 10,000 items within 1 ms, over 50,000 within 5 ms,
// and growth from 1,000 to 50,000 items no worse than linear, both sizes timed in the same run.
#include "bench/BenchGoal.h"

#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/items/OrderedItems.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <map>
#include <random>
#include <vector>

using namespace quiventra;
using namespace quiventra::bench;

namespace {

// Sentences of one to three syllables a word, with a number now and then.
QString generatedNotes(int index) {
    static const char* const syllables[] = {"ka", "lo",  "mi",  "ter", "van", "sel", "dor", "pha",
                                            "ni", "rus", "ble", "qua", "zen", "to",  "mar", "gi",
                                            "ul", "fe",  "wy",  "cho", "bre", "sta", "lin", "ox"};
    std::mt19937 random(static_cast<unsigned>(index));
    QString notes;
    bool sentenceStart = true;
    while (notes.size() < 900) {
        QString word;
        if (random() % 12 == 0) {
            word = QString::number(random() % 10000);
        } else {
            for (unsigned n = random() % 3; n < 3; ++n)
                word += QLatin1String(syllables[random() % 24]);
        }
        if (sentenceStart)
            word[0] = word[0].toUpper();
        sentenceStart = random() % 8 == 0;
        notes += word + (sentenceStart ? QStringLiteral(". ") : QStringLiteral(" "));
    }
    notes.truncate(900);
    return notes;
}

// Item `index` of any vault size: a mix of the four kinds, each with the fields a search looks at.
VaultItem generatedItem(int index) {
    static const char* const words[] = {"bank", "mail", "shop", "travel", "work", "home", "cloud", "game"};
    static const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QString word = QString::fromLatin1(words[index % 8]);
    const QString id = QStringLiteral("id-%1").arg(index);
    VaultItem item;
    switch (index % 4) {
    case 0:
        item = VaultItem(ItemType::login, QStringLiteral("%1 account %2").arg(word).arg(index), id, now);
        item.login->username = QStringLiteral("user%1@example.com").arg(index);
        item.login->password = QStringLiteral("secret-%1").arg(index);
        item.login->uris = {QStringLiteral("https://%1%2.example.com/login").arg(word).arg(index)};
        break;
    case 1:
        item = VaultItem(ItemType::note, QStringLiteral("%1 note %2").arg(word).arg(index), id, now);
        break;
    case 2:
        item = VaultItem(ItemType::card, QStringLiteral("%1 card %2").arg(word).arg(index), id, now);
        item.card->cardholderName = QStringLiteral("Holder %1").arg(index);
        item.card->brand = QStringLiteral("Visa");
        break;
    default:
        item = VaultItem(ItemType::identity, QStringLiteral("%1 identity %2").arg(word).arg(index), id, now);
        item.identity->firstName = QStringLiteral("First%1").arg(index);
        item.identity->lastName = QStringLiteral("Last%1").arg(index);
        item.identity->email = QStringLiteral("person%1@mail.example").arg(index);
        item.identity->company = QStringLiteral("%1 Company").arg(word);
    }
    item.notes = generatedNotes(index);
    return item;
}

const QList<VaultItem>& plainItems(int count) {
    static std::map<int, QList<VaultItem>> made;
    QList<VaultItem>& items = made[count];
    for (int i = int(items.size()); i < count; ++i)
        items.append(generatedItem(i));
    return items;
}

// The list as the engine holds it after decryption: in list order, with its search texts.
OrderedItems madeEngineItems(int count) {
    VaultItemList::Entries entries;
    for (const VaultItem& item : plainItems(count))
        entries.append(std::make_shared<const VaultItemEntry>(item, QByteArray()));
    std::sort(
        entries.begin(), entries.end(),
        [](const VaultItemList::Entry& a, const VaultItemList::Entry& b) { return a->sortsBefore(*b); });
    const VaultItemList list(std::move(entries));
    OrderedItems items;
    items.replace(list, 0);
    return items;
}

const OrderedItems& engineItems(int count) {
    static std::map<int, OrderedItems> made;
    const auto found = made.find(count);
    return found != made.end() ? found->second : made.emplace(count, madeEngineItems(count)).first->second;
}

qsizetype engineSearch(int count, const QString& query) {
    const VaultItemList found = engineItems(count).search(query);
    benchmark::DoNotOptimize(found);
    return found.size();
}

const QString twoWords = QStringLiteral("bank 123");    // in the names, user names and addresses
const QString notesWords = QStringLiteral("kalo 4711"); // found in the notes alone

void searchAt(benchmark::State& state, const QString& query, double goalMs) {
    const int count = int(state.range(0));
    engineItems(count);
    StepTimes times;
    qsizetype found = 0;
    for (auto _ : state)
        times.time([&] { found = engineSearch(count, query); });
    state.counters["found"] = double(found);
    reportGoal(state, "median_ms", times.median(), goalMs);
}

void SearchTwoWords(benchmark::State& state) {
    searchAt(state, twoWords, state.range(0) <= 10'000 ? 1 : 5);
}
BENCHMARK(SearchTwoWords)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void SearchNotesTwoWords(benchmark::State& state) {
    searchAt(state, notesWords, state.range(0) <= 10'000 ? 1 : 5);
}
BENCHMARK(SearchNotesTwoWords)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The 1,000- and 50,000-item searches one after the other in each iteration; linear growth is 50.
void SearchGrowth(benchmark::State& state) {
    engineItems(1'000);
    engineItems(50'000);
    StepTimes small, large;
    for (auto _ : state) {
        small.time([] { engineSearch(1'000, twoWords); });
        large.time([] { engineSearch(50'000, twoWords); });
    }
    state.counters["median_1k_ms"] = small.median();
    state.counters["median_50k_ms"] = large.median();
    reportGoal(state, "growth", large.median() / small.median(), 50);
}
BENCHMARK(SearchGrowth)->Unit(benchmark::kMillisecond);

// The heap the engine's list of 10,000 items takes beyond the items' own text, which it shares:
// entries, sort keys and search texts. Its share of the memory per item after an unlock.
void ListMemoryPerItem(benchmark::State& state) {
    plainItems(10'000);
    double bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        const OrderedItems items = madeEngineItems(10'000);
        items.search(twoWords); // waits for the search texts, which are made on the pool
        bytes = double(mallinfo2().uordblks - before) / 10'000;
        benchmark::DoNotOptimize(items);
    }
    state.counters["bytes_per_item"] = bytes;
}
BENCHMARK(ListMemoryPerItem)->Unit(benchmark::kMillisecond)->Iterations(3);

void SearchOneWord(benchmark::State& state) {
    for (auto _ : state)
        engineSearch(10'000, QStringLiteral("bank"));
}
BENCHMARK(SearchOneWord)->Unit(benchmark::kMillisecond);

void SearchThreeWords(benchmark::State& state) {
    for (auto _ : state)
        engineSearch(10'000, QStringLiteral("Bank  account example"));
}
BENCHMARK(SearchThreeWords)->Unit(benchmark::kMillisecond);

// The menu-bar extra's search over a plain list, which makes each item's text as it goes.
void SearchPlainListThreeWords(benchmark::State& state) {
    const QList<VaultItem>& items = plainItems(10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(VaultClient::filter(items, QStringLiteral("Bank  account example")));
}
BENCHMARK(SearchPlainListThreeWords)->Unit(benchmark::kMillisecond);

} // namespace

// A test program that ends with the kit's work still under way: a search index being built for a
// list whose owner goes at once, and an exchange that ran on a pool thread, which OpenSSL and curl
// served. It has the kit tests' common main(), and ProcessEndTests runs it: its end must be clean.
#include "tests/support/AwaitTask.h"
#include "tests/support/DevServerProcess.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/items/OrderedItems.h"
#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include <gtest/gtest.h>

using namespace quiventra;

TEST(ProcessEndProbe, EndsWhileTheKitWorks) {
    {
        test::DevServerProcess server;
        APIClient client(QUrl(QString::fromStdString(server.baseUrl())),
                         std::make_shared<NetworkSession>(std::make_shared<CurlHTTPTransport>()));
        test::awaitTask(client.health());
    }
    // Enough rows that the index is still being built when the test, and with it the process, ends.
    VaultItemList::Entries entries;
    const QString notes = QStringLiteral("a note long enough to take a while to index ").repeated(20);
    for (int i = 0; i < 40000; ++i) {
        VaultItem item(ItemType::note, QStringLiteral("item %1").arg(i), QStringLiteral("id-%1").arg(i),
                       QDateTime::fromSecsSinceEpoch(0));
        item.notes = notes;
        entries.append(std::make_shared<const VaultItemEntry>(std::move(item), "v1.1"));
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a->sortsBefore(*b); });
    OrderedItems items;
    items.replace(VaultItemList(std::move(entries)), 0);
}

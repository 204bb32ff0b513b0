#include "QuiventraKit/model/ItemDocumentReader.h"
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace quiventra;

namespace {

VaultItem parsed(QByteArrayView document) {
    return VaultItem::fromJSON("id-1", 4, JSONValue::parseObject(document));
}

std::optional<VaultItem> straight(QByteArrayView document) {
    return ItemDocumentReader::read<VaultItem>("id-1", 4, document);
}

QByteArray written(VaultItem item) {
    return item.plaintextJSON();
}

VaultItem full(ItemType type) {
    VaultItem item(type, QStringLiteral("Caf\u00e9 \"Mail\"\n\U0001F600"), QStringLiteral("id-1"),
                   QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    item.revision = 4;
    item.notes = QStringLiteral("line one\nline two\t\\ \u00e4");
    item.favorite = true;
    item.folderId = QStringLiteral("f-1");
    if (item.login) {
        item.login->username = QStringLiteral("ann");
        item.login->password = QStringLiteral("p\u00e4ss\"word");
        item.login->uris = {QStringLiteral("https://mail.example"),
                            QStringLiteral("https://example.org/a?b=c")};
        item.login->totp = QStringLiteral("otpauth://totp/x?secret=ABC");
    }
    if (item.card) {
        item.card->cardholderName = QStringLiteral("Ann Example");
        item.card->number = QStringLiteral("4111 1111 1111 1111");
        item.card->code = QStringLiteral("123");
    }
    if (item.identity) {
        item.identity->firstName = QStringLiteral("Ann");
        item.identity->postalCode = QStringLiteral("12345");
    }
    item.fields = {CustomField(QStringLiteral("PIN"), QStringLiteral("0000"), true),
                   CustomField(QStringLiteral("note"), QString(), false)};
    item.passwordHistory = {
        PasswordHistoryEntry(QStringLiteral("old"), QStringLiteral("2023-01-01T00:00:00Z"))};
    return item;
}

} // namespace

// Documents as this program writes them, and as plain ones written otherwise: each reads straight
// to the item the parsed reading makes, text for text.
TEST(ItemDocumentReader, ReadsPlainDocumentsAsTheParsedReadingDoes) {
    const QByteArray documents[] = {
        written(full(ItemType::login)),
        written(full(ItemType::card)),
        written(full(ItemType::identity)),
        written(full(ItemType::note)),
        "{}",
        R"( { "updatedAt":"u", "name":"\u00e9\ud83d\ude00\/\b\f\r", "type":"sshKey", "folderId":null } )",
        R"({"login":{"totp":null,"uris":[]},"fields":[{"type":"markdown"}],"passwordHistory":[{}]})",
        R"({"card":{},"identity":{"country":"NZ"},"favorite":false,"notes":""})",
    };
    for (const QByteArray& document : documents) {
        SCOPED_TRACE(document.toStdString());
        const std::optional<VaultItem> item = straight(document);
        ASSERT_TRUE(item);
        const VaultItem expected = parsed(document);
        EXPECT_EQ(*item, expected);
        EXPECT_EQ(written(*item), written(expected));
        EXPECT_EQ(item->id, QStringLiteral("id-1"));
        EXPECT_EQ(item->revision, 4);
    }
    EXPECT_EQ(VaultItem::fromPlaintext("id-1", 4, written(full(ItemType::login))), full(ItemType::login));
}

// Whatever holds more than an own key of its kind once is left to the parsed reading, which keeps
// extras, lets the last of a repeated key win, drops mistyped values and says what is not JSON.
TEST(ItemDocumentReader, LeavesEveryOtherDocumentToTheParsedReading) {
    const QByteArray declined[] = {
        R"({"name":"a","zeta":1})",                   // an unknown key, kept as an extra
        R"({"login":{"username":"a","extra":true}})", // one in a part
        R"({"fields":[{"name":"a","id":"x"}]})",
        R"({"name":"a","name":"b"})", // a repeated key: the last wins
        R"({"na\u006de":"a"})",       // a key with an escape
        R"({"name":null})",           // values of another kind take their defaults
        R"({"favorite":1})",
        R"({"type":7})",
        R"({"login":null})",
        R"({"login":{"uris":["a",2]}})",
        R"({"fields":["not an object"]})",
        R"({"passwordHistory":{}})",
        R"({"card":{"number":1234}})",
        R"({"folderId":false})",
    };
    for (const QByteArray& document : declined) {
        SCOPED_TRACE(document.toStdString());
        EXPECT_FALSE(straight(document));
        EXPECT_EQ(written(VaultItem::fromPlaintext("id-1", 4, document)), written(parsed(document)));
    }
    EXPECT_EQ(VaultItem::fromPlaintext("id-1", 4, R"({"name":"a","name":"b"})").name, QStringLiteral("b"));

    const QByteArray invalid[] = {"",
                                  "[]",
                                  "\"name\"",
                                  R"({"name":"a"} x)",
                                  R"({"name":"a")",
                                  R"({"name":"\q"})",
                                  "{\"name\":\"\xff\"}"};
    for (const QByteArray& document : invalid) {
        SCOPED_TRACE(document.toStdString());
        EXPECT_FALSE(straight(document));
        EXPECT_THROW(VaultItem::fromPlaintext("id-1", 4, document), JSONCodingError);
    }
}

/*
 * Holds SyncPageReader to the results of the common JSON reading. One test sends a table of page
 * texts down three paths: the common reading, read, which may decline by returning nothing, and
 * fromBody, which must match the common reading whether or not read declined. The other test looks
 * at where a row's text lies in memory. The two helpers turn both decoding exceptions into
 * nothing, so that failures can be compared like pages.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/SyncPageReader.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

// The page as every other reply is read, or nothing where that reading fails.
std::optional<SyncResponse> commonReading(const QByteArray& body) {
    // Only the two decoding errors count as a failed reading; another exception leaves the helper
    // and fails the test.
    try {
        return SyncResponse::fromJSON(JSONValue::parseShared(body));
    } catch (const WireDecodingError&) {
    } catch (const JSONCodingError&) {
    }
    return std::nullopt;
}

// The reader's full entry point, wrapped like commonReading so that the two results compare
// directly, failures included.
std::optional<SyncResponse> readBody(const QByteArray& body) {
    try {
        return SyncPageReader::fromBody(body);
    } catch (const WireDecodingError&) {
    } catch (const JSONCodingError&) {
    }
    return std::nullopt;
}

const QByteArray row = R"({"id":"r1","revision":3,"deleted":false,"updatedAt":"u","data":"v1.d"})";

// Puts rows, already joined by commas, into a page: pageOf(row) gives
// {"items":[row],"revision":9}. A caller that passes its own rest replaces the revision too, so it
// must name one unless its absence is the point, as in the case "no revision".
QByteArray pageOf(const QByteArray& rows, const QByteArray& rest = R"("revision":9)") {
    return R"({"items":[)" + rows + "]," + rest + "}";
}

} // namespace

// Each case is read straight into rows where the reader can vouch for it, and by the common
// reading otherwise; either way the page (or the failure) is the common reading's.
TEST(SyncPageReader, ReadsWhatTheCommonReadingReadsAndLeavesItTheRest) {
    // The two flags make three kinds of case: true and true is read directly, false and true is
    // declined by read but still a valid page, false and false fails on both paths. A page read
    // directly must also be one the common reading accepts, so true and false would contradict
    // itself.
    struct Case {
        const char* name;
        QByteArray body;
        bool straight; // read without the common reading
        bool reads;
    };
    // Some texts depend on small details. The key with KELVIN SIGN is split into two literals
    // because a hex escape takes every hex digit after it, and the "e" of "ey" is one. The number
    // 9223372036854775808 is one above the largest signed 64-bit value. The cut page loses its
    // last two characters, "9}", and so ends right after "revision": with no value. The revisions
    // 1.0 and 1e2 are whole numbers, so the page is valid although read declines it, while 1.5
    // fails altogether.
    const Case cases[] = {
        {"as the server writes it",
         R"({"items":[{"id":"r1","revision":3,"deleted":false,"updatedAt":"u","data":"v1.d"}],)"
         R"("folders":[],"vaults":[{"id":"v","revision":4,"deleted":true,"updatedAt":"u","data":"v1.v",)"
         R"("vaultId":"9b2e","protectedKey":"v1.p"}],"hasMore":true,"revision":5})",
         true, true},
        {"white space and members in another order",
         "{ \"revision\" : 9 ,\n \"items\" : [ {\"data\":\"d\", \"revision\":-1,\t\"id\":\"r\"} ] }\n", true,
         true},
        {"nulls for what may be missing",
         pageOf(R"({"id":"r","revision":1,"data":null,"deleted":null,)"
                R"("updatedAt":null,"vaultId":null,"protectedKey":null})",
                R"("revision":9,"folders":null,"hasMore":null)"),
         true, true},
        {"the default vault is no vault", pageOf(R"({"id":"r","revision":1,"vaultId":"default"})"), true,
         true},
        {"rows with their members in different orders",
         pageOf(
             R"({"id":"a","revision":1,"data":"x"},{"data":"y","id":"b","revision":2},{"revision":3,"id":"c"})"),
         true, true},
        {"text beyond ASCII, precomposed and not, kept as it came",
         pageOf("{\"id\":\"r\xc3\xa9\",\"revision\":1,\"data\":\"e\xcc\x81\",\"updatedAt\":\"\"}"), true,
         true},
        {"no rows at all", R"({"revision":0})", true, true},
        {"a key with KELVIN SIGN names the K of protectedKey",
         pageOf("{\"id\":\"r\",\"revision\":1,\"protected\xe2\x84\xaa"
                "ey\":\"v1.p\"}"),
         false, true},
        {"an escaped key", pageOf(R"({"i\u0064":"r","revision":1})"), false, true},
        {"a repeated key takes its last value", pageOf(row, R"("revision":1,"revision":2)"), false, true},
        {"a repeated member of a row", pageOf(R"({"id":"r","revision":1,"data":7,"data":"d"})"), false, true},
        {"an unknown member", pageOf(R"({"id":"r","revision":1,"extra":{"deep":[1,2.5]}})"), false, true},
        {"an unknown member of the page", pageOf(row, R"("revision":1,"serverTime":"t")"), false, true},
        {"a key that begins as a known one", pageOf(R"({"id":"r","revision":1,"dataX":"d"})"), false, true},
        {"an escaped string", pageOf(R"({"id":"r\u00e9","revision":1,"data":"v1.\/x"})"), false, true},
        {"an integral number with a fraction", pageOf(row, R"("revision":1.0)"), false, true},
        {"an integral number with an exponent", pageOf(row, R"("revision":1e2)"), false, true},
        {"a number beyond 64 bits", pageOf(row, R"("revision":9223372036854775808)"), false, false},
        {"a revision with a fraction", pageOf(row, R"("revision":1.5)"), false, false},
        {"a revision as text", pageOf(row, R"("revision":"9")"), false, false},
        {"no revision", pageOf(row, R"("hasMore":false)"), false, false},
        {"a null id", pageOf(R"({"id":null,"revision":1})"), false, false},
        {"a row without id", pageOf(R"({"revision":1})"), false, false},
        {"a row that is no object", pageOf("[1]"), false, false},
        {"rows that are no list", R"({"revision":1,"items":{}})", false, false},
        {"a flag as text", pageOf(R"({"id":"r","revision":1,"deleted":"no"})"), false, false},
        {"a misspelt literal", pageOf(row, R"("revision":1,"hasMore":tru)"), false, false},
        {"a misspelt null", pageOf(R"({"id":"r","revision":1,"data":nul})"), false, false},
        {"text after the page", pageOf(row) + " x", false, false},
        {"a second page after the first", pageOf(row) + " {}", false, false},
        {"a page that is a list", "[" + row + "]", false, false},
        {"a page that is a number", "7", false, false},
        {"a cut page", pageOf(row).chopped(2), false, false},
        {"no text", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SyncResponse> common = commonReading(c.body);
        EXPECT_EQ(common.has_value(), c.reads);
        // Called outside any try: for a text it does not take, read must return nothing, not
        // throw, even when the text is broken.
        const std::optional<SyncResponse> straight = SyncPageReader::read(c.body);
        EXPECT_EQ(straight.has_value(), c.straight);
        // An empty common never equals a page, so this also fails where read accepts what the
        // common reading refuses.
        if (straight)
            EXPECT_EQ(*straight, common);
        // Compares two optionals: both empty passes, which is how a refused page is checked.
        EXPECT_EQ(readBody(c.body), common);
    }
}

TEST(SyncPageReader, RowsKeepTheReplysTextWithoutCopyingIt) {
    QByteArray body;
    body.reserve(1024); // room for the parser to read past the end, as a reply read from the network has
    body.append(pageOf(row));
    const std::optional<SyncResponse> page = SyncPageReader::read(body);
    ASSERT_TRUE(page && page->items.size() == 1);
    // The row's texts point into the buffer of body, so body must stay alive and unchanged while
    // they are used.
    const Row& read = page->items.first();
    // Row takes data before updatedAt, the reverse of their order in the JSON text; the two empty
    // values at the end are members that this row does not have.
    EXPECT_EQ(read, (Row{"r1", 3, false, "v1.d", "u", std::nullopt, std::nullopt}));
    // Checks addresses, not content: an equal text copied elsewhere would fall outside the buffer
    // and fail. Copying a QByteArray into the list shares its data, so the loop still sees the
    // original addresses.
    for (const QByteArray& text : {*read.data, read.updatedAt})
        EXPECT_TRUE(text.constData() >= body.constData() &&
                    text.constData() < body.constData() + body.size());
}

/*
 * Exercises JSONObject as a map that remembers insertion order and finds keys by canonical
 * equivalence. Objects are built from lists or with set(), edited, and then checked through keys()
 * or through the bytes that JSONValue writes, which follow the same order. Equality disregards
 * that order but not the kind of a number.
 */
#include "QuiventraKit/model/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {
QByteArray written(const JSONObject& object) {
    return JSONValue(object).serialized();
}
} // namespace

TEST(JSONObject, KeepsTheOrderOfItsKeysThroughWritesAndRemovals) {
    JSONObject object{{"b", 1}, {"a", 2}};
    object.set("c", 3);
    EXPECT_EQ(object.keys(), QStringList({"b", "a", "c"}));
    // Setting an existing key keeps its place. Only after a removal does setting "b" again put it
    // at the end.
    object.set("b", "new");
    EXPECT_EQ(written(object), QByteArray(R"({"b":"new","a":2,"c":3})"));
    object.remove("b");
    object.set("b", true);
    EXPECT_EQ(written(object), QByteArray(R"({"a":2,"c":3,"b":true})"));
    // An absent value means removal, not a null.
    object.setOrRemove("a", std::nullopt);
    EXPECT_EQ(object.keys(), QStringList({"c", "b"}));

    const JSONObject before = object;
    EXPECT_EQ(object.take("missing"), std::nullopt);
    object.remove("missing");
    EXPECT_EQ(object.keys(), before.keys());
    EXPECT_EQ(object.take("c"), JSONValue(3));
    EXPECT_EQ(object.keys(), QStringList({"b"}));
    EXPECT_EQ(object.count(), 1);
}

TEST(JSONObject, RepeatedKeysKeepTheirFirstPlaceAndLastValue) {
    const JSONObject object{{"x", 1}, {"y", 2}, {"x", 3}};
    EXPECT_EQ(written(object), QByteArray(R"({"x":3,"y":2})"));
    EXPECT_EQ(object.pairs(), (QList<std::pair<QString, JSONValue>>{{"x", 3}, {"y", 2}}));
}

TEST(JSONObject, KeysCompareUnderCanonicalEquivalence) {
    const QString precomposed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    JSONObject object{{decomposed, 1}};
    EXPECT_TRUE(object.contains(precomposed));
    // Finds the entry under its other spelling and replaces the value, so the count stays at 1.
    object.set(precomposed, 2);
    EXPECT_EQ(object.count(), 1);
    EXPECT_EQ(object.keys(), QStringList{decomposed}); // the first spelling stays
    EXPECT_EQ(object.intValue(decomposed), 2);
    EXPECT_EQ(object, (JSONObject{{precomposed, 2}}));

    // Both spellings in one document are one key.
    const JSONObject parsed = JSONValue::parseObject("{\"cafe\xCC\x81\":1,\"caf\xC3\xA9\":2}");
    EXPECT_EQ(parsed.count(), 1);
    EXPECT_TRUE(parsed.contains(precomposed));
}

TEST(JSONObject, EqualityIgnoresKeyOrder) {
    EXPECT_EQ((JSONObject{{"a", 1}, {"b", JSONObject{{"c", 1}, {"d", 2}}}}),
              (JSONObject{{"b", JSONObject{{"d", 2}, {"c", 1}}}, {"a", 1}}));
    // An integer and a double of the same value are different kinds and so differ.
    EXPECT_NE((JSONObject{{"a", 1}}), (JSONObject{{"a", 1.0}}));
    EXPECT_NE((JSONObject{{"a", 1}}), (JSONObject{{"a", 1}, {"b", 1}}));
    // The counts match here, so equality has to compare the keys too.
    EXPECT_NE((JSONObject{{"a", 1}, {"c", 1}}), (JSONObject{{"a", 1}, {"b", 1}}));
}

TEST(JSONObject, LargeObjectsStayConsistentThroughEdits) {
    JSONObject object;
    for (int i = 0; i < 100; ++i)
        object.set(QStringLiteral("k%1").arg(i), i);
    // Taking entries from between others must leave the rest findable and in order.
    for (int i = 0; i < 100; i += 2)
        EXPECT_EQ(object.take(QStringLiteral("k%1").arg(i)), JSONValue(i));
    object.set("k0", "again");
    // The 50 odd keys plus "k0", which was taken and then set again and so comes last.
    ASSERT_EQ(object.count(), 51);
    EXPECT_EQ(object.keys().first(), QStringLiteral("k1"));
    EXPECT_EQ(object.keys().last(), QStringLiteral("k0"));
    for (int i = 1; i < 100; i += 2)
        EXPECT_EQ(object.intValue(QStringLiteral("k%1").arg(i)), i);
    EXPECT_FALSE(object.contains("k2"));

    // The same 51 entries in the opposite order test order-free equality on a larger object.
    JSONObject reversed;
    const QStringList keys = object.keys();
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        reversed.set(*key, *object.value(*key));
    EXPECT_EQ(reversed, object);
}

/*
 * Walks the records of a raw 'name' table and picks out one string. The header gives the record
 * count and the start of the string storage; a record gives a length and an offset into that
 * storage, checked against the table size before its bytes are decoded.
 */
#include "tests/design/FontNameTable.h"

#include <QtEndian>

namespace quiventra {

namespace {

constexpr int headerSize = 6;
constexpr int recordSize = 12;
constexpr quint16 postScriptNameID = 6;
constexpr quint16 windowsPlatform = 3, windowsUnicodeBMP = 1;
constexpr quint16 macintoshPlatform = 1, macintoshRoman = 0;

quint16 word(const QByteArray& data, qsizetype at) {
    return qFromBigEndian<quint16>(data.constData() + at);
}

// Steps by whole 16-bit units, so an odd trailing byte is dropped; a surrogate pair passes through
// as two QChars.
QString decodeUtf16BE(const char* bytes, qsizetype length) {
    QString text;
    text.reserve(length / 2);
    for (qsizetype i = 0; i + 1 < length; i += 2)
        text.append(QChar(qFromBigEndian<quint16>(bytes + i)));
    return text;
}

} // namespace

QString FontNameTable::postScriptName(const QByteArray& table) {
    if (table.size() < headerSize)
        return {};
    const qsizetype count = word(table, 2);
    const qsizetype storage = word(table, 4);
    QString macintoshName;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = headerSize + i * recordSize;
        // Records lie back to back, so once one does not fit, no later one can.
        if (at + recordSize > table.size())
            break;
        const quint16 platform = word(table, at), encoding = word(table, at + 2),
                      nameID = word(table, at + 6);
        const qsizetype length = word(table, at + 8), offset = storage + word(table, at + 10);
        if (nameID != postScriptNameID || offset + length > table.size())
            continue;
        const char* bytes = table.constData() + offset;
        if (platform == windowsPlatform && encoding == windowsUnicodeBMP)
            return decodeUtf16BE(bytes, length);
        // Held back rather than returned, because a Windows record may still follow.
        if (platform == macintoshPlatform && encoding == macintoshRoman && macintoshName.isEmpty())
            macintoshName = QString::fromLatin1(bytes, length);
    }
    return macintoshName;
}

} // namespace quiventra

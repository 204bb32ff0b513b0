#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace quiventra::test {

// Random secrets, and a count of their copies in this process's readable memory, in UTF-8 and in
// UTF-16LE, each also in ASCII lower and upper case; and raw bytes (keys), counted as they are. The test
// holds each secret only masked (XOR with a random mask): a plain form exists while it is handed to the
// program (the caller releases that text with Wipe::release) and while a scan runs, in buffers of the scan's
// own, mapped outside the heap, skipped and zeroed. So every copy counted is one the program keeps.
class SecretMemoryScan {
public:
    struct Copies {
        int utf8 = 0;
        int utf16 = 0;
        int total() const { return utf8 + utf16; }
    };

    // A new secret of `length` characters of `alphabet` (ASCII), named for messages; its index.
    int add(std::string name, const char* alphabet, int length);
    // Bytes the program holds (a key), named for messages; its index. Their copies count as UTF-8.
    int addBytes(std::string name, QByteArrayView bytes);
    // ASCII text the program holds (a key as text), counted as the secrets of add() are.
    int addText(std::string name, QByteArrayView text);
    // The secret as text, for handing to the program, and as UTF-8 bytes. Both are made one
    // character at a time, so that no vector register holds the whole secret.
    QString plain(int secret) const;
    QByteArray plainUtf8(int secret) const;
    const std::string& name(int secret) const { return m_secrets[size_t(secret)].name; }
    int size() const { return int(m_secrets.size()); }

    // The copies of every secret, in the order added. Mappings that cannot be read are skipped.
    QList<Copies> scan() const;

private:
    int addMasked(std::string name, QByteArrayView bytes, bool raw);

    struct Secret {
        std::string name;
        std::vector<std::uint8_t> masked, mask;
        bool raw = false; // bytes, not text: no other encoding, no case forms
    };
    std::vector<Secret> m_secrets;
};

} // namespace quiventra::test

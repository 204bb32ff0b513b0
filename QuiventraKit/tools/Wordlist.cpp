/*
 * Reads word lists with one word per line, as UTF-8 text. effLarge finds the bundled list and
 * keeps it, load reads and decodes a file, and parse splits the text into words. A missing,
 * unreadable or badly encoded file gives an empty list rather than an error, so callers must check
 * for that.
 */
#include "QuiventraKit/tools/Wordlist.h"

#include "QuiventraKit/platform/ResourceBundle.h"

#include <QFile>
#include <QStringDecoder>

namespace quiventra::Wordlist {

namespace {

bool isLineBreak(char16_t c) {
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList parse(QStringView text) {
    QStringList words;
    qsizetype start = 0;
    const auto takeLine = [&](qsizetype end) {
        const QStringView line = text.sliced(start, end - start);
        // The word is the last non-empty piece between tabs.
        qsizetype pieceEnd = line.size();
        // Walks back over trailing tabs: in "12\tword\t" the piece after the last tab is empty, so
        // the next one, "word", is taken. A line that is empty or holds only tabs adds nothing,
        // which also makes "\r\n" harmless.
        while (pieceEnd > 0) {
            const qsizetype tab = line.lastIndexOf(u'\t', pieceEnd - 1);
            const qsizetype pieceStart = tab + 1;
            if (pieceStart < pieceEnd) {
                words.append(line.sliced(pieceStart, pieceEnd - pieceStart).toString());
                return;
            }
            pieceEnd = tab;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i].unicode())) {
            takeLine(i);
            start = i + 1;
        }
    }
    // Takes a last line that has no line break after it.
    takeLine(text.size());
    return words;
}

QStringList load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A read that fails midway must not pass for a shorter list.
    if (file.error() != QFileDevice::NoError)
        return {};
    // Stateless makes a character cut off at the end of the file count as an error. The result
    // must be stored as a QString before hasError() is asked, as the conversion runs only then.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return {};
    return parse(text);
}

const QStringList& effLarge() {
    // Loaded once, on first use; an empty result from a failed load is kept as well and not tried
    // again.
    static const QStringList words = [] {
        const auto path = ResourceBundle::path(u"eff_large_wordlist", u"txt");
        return path ? load(*path) : QStringList();
    }();
    return words;
}

} // namespace quiventra::Wordlist

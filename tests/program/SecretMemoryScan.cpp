/*
 * Keeps test secrets XORed with random masks and counts where their plain bytes turn up in this
 * process's memory. A scan unmasks the forms of each secret into a private mapping, marks the
 * first eight bytes of each form in a bit filter, then reads the mappings listed in
 * /proc/self/maps in chunks through /proc/self/mem and compares in full only where the filter
 * hits. Both scan buffers are cut out of the ranges read. The index returned when a secret is
 * added is also its position in the result.
 */
#include "SecretMemoryScan.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace quiventra::test {

namespace {

// The step of the scan, 4 MiB; each read takes a little more, so that a needle across a chunk's
// end is seen whole.
constexpr size_t chunkBytes = 4 << 20;

// Private anonymous memory outside the heap, zeroed and unmapped when it goes.
class PrivateMapping {
public:
    explicit PrivateMapping(size_t size)
        : m_size(size), m_data(static_cast<std::uint8_t*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {}
    PrivateMapping(const PrivateMapping&) = delete;
    PrivateMapping& operator=(const PrivateMapping&) = delete;
    // explicit_bzero is not dropped as a dead store, which a plain memset just before the
    // unmapping could be.
    ~PrivateMapping() {
        ::explicit_bzero(m_data, m_size);
        ::munmap(m_data, m_size);
    }

    std::uint8_t* data() const { return m_data; }
    uintptr_t begin() const { return reinterpret_cast<uintptr_t>(m_data); }
    uintptr_t end() const { return begin() + m_size; }

private:
    size_t m_size;
    std::uint8_t* m_data;
};

struct Range {
    uintptr_t begin, end;
};

// One form to search for. bytes points into the scan's mapping and is not owned; secret is the
// index its hits are counted under.
struct Needle {
    const std::uint8_t* bytes;
    size_t length;
    int secret;
    bool utf16;
};

// The readable mappings, without the ones reading would not give memory contents, and with the
// ranges of `skipped` cut out.
std::vector<Range> readableRanges(const std::vector<Range>& skipped) {
    std::vector<Range> ranges;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long begin = 0, end = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %4s", &begin, &end, permissions) != 3 ||
            permissions[0] != 'r' || line.find("[vvar]") != std::string::npos ||
            line.find("[vsyscall]") != std::string::npos)
            continue;
        std::vector<Range> pieces{{uintptr_t(begin), uintptr_t(end)}};
        // Ranges are cut, not whole mappings dropped, because the kernel may merge neighbouring
        // anonymous mappings into one line. A piece 100-200 with the cut 120-150 leaves 100-120
        // and 150-200.
        for (const Range& cut : skipped) {
            std::vector<Range> kept;
            for (const Range& piece : pieces) {
                if (cut.end <= piece.begin || cut.begin >= piece.end) {
                    kept.push_back(piece);
                    continue;
                }
                if (piece.begin < cut.begin)
                    kept.push_back({piece.begin, cut.begin});
                if (cut.end < piece.end)
                    kept.push_back({cut.end, piece.end});
            }
            pieces = kept;
        }
        ranges.insert(ranges.end(), pieces.begin(), pieces.end());
    }
    return ranges;
}

// Eight bytes must be readable from the address, which need not be aligned, since memcpy copes
// with that.
std::uint64_t window(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The top 16 bits of the product, so 0 to 65535, one value for each bit of the filter.
unsigned bucket(std::uint64_t word) {
    return unsigned((word * 0x9E3779B97F4A7C15ull) >> 48);
}

// Byte by byte, in general registers: vector registers would hold whole needles, and a signal
// taken later saves them into a frame on the stack, where the next scan would count them.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, size_t length) {
#pragma clang loop vectorize(disable)
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

int SecretMemoryScan::add(std::string name, const char* alphabet, int length) {
    QRandomGenerator& random = *QRandomGenerator::system();
    const auto letters = quint32(std::strlen(alphabet));
    Secret secret{std::move(name), std::vector<std::uint8_t>(size_t(length)),
                  std::vector<std::uint8_t>(size_t(length))};
    for (int i = 0; i < length; ++i) {
        // The mask byte is 1 to 255, never 0, so each stored byte differs from the plain one.
        secret.mask[size_t(i)] = std::uint8_t(random.bounded(1u, 256u));
        secret.masked[size_t(i)] = std::uint8_t(alphabet[random.bounded(letters)]) ^ secret.mask[size_t(i)];
    }
    m_secrets.push_back(std::move(secret));
    return int(m_secrets.size()) - 1;
}

int SecretMemoryScan::addBytes(std::string name, QByteArrayView bytes) {
    return addMasked(std::move(name), bytes, true);
}

int SecretMemoryScan::addText(std::string name, QByteArrayView text) {
    return addMasked(std::move(name), text, false);
}

// Raw bytes and text differ only in the flag, which scan() reads. The view is only read, so wiping
// the plain original stays with the caller.
int SecretMemoryScan::addMasked(std::string name, QByteArrayView bytes, bool raw) {
    QRandomGenerator& random = *QRandomGenerator::system();
    Secret secret{std::move(name), std::vector<std::uint8_t>(size_t(bytes.size())),
                  std::vector<std::uint8_t>(size_t(bytes.size())), raw};
#pragma clang loop vectorize(disable)
    for (size_t i = 0; i < secret.mask.size(); ++i) {
        secret.mask[i] = std::uint8_t(random.bounded(1u, 256u));
        secret.masked[i] = std::uint8_t(bytes[qsizetype(i)]) ^ secret.mask[i];
    }
    m_secrets.push_back(std::move(secret));
    return int(m_secrets.size()) - 1;
}

QByteArray SecretMemoryScan::plainUtf8(int index) const {
    const Secret& secret = m_secrets[size_t(index)];
    QByteArray text(qsizetype(secret.masked.size()), Qt::Uninitialized);
    char* out = text.data();
#pragma clang loop vectorize(disable)
    for (size_t i = 0; i < secret.masked.size(); ++i)
        out[i] = char(secret.masked[i] ^ secret.mask[i]);
    return text;
}

// Each byte becomes one UTF-16 unit, which is right for ASCII only.
QString SecretMemoryScan::plain(int index) const {
    const Secret& secret = m_secrets[size_t(index)];
    QString text(qsizetype(secret.masked.size()), Qt::Uninitialized);
    QChar* out = text.data();
#pragma clang loop vectorize(disable)
    for (size_t i = 0; i < secret.masked.size(); ++i)
        out[i] = QChar(char16_t(secret.masked[i] ^ secret.mask[i]));
    return text;
}

QList<SecretMemoryScan::Copies> SecretMemoryScan::scan() const {
    // Each secret as written, in lower and in upper case, in both encodings; a case form equal to
    // an earlier one is left out.
    size_t room = 0, longest = 0;
    // Up to three case forms, each with one byte per character in UTF-8 and two in UTF-16: 20
    // characters need 20 * 3 * 3 = 180 bytes.
    for (const Secret& secret : m_secrets)
        room += secret.masked.size() * 3 * 3;
    // At least one byte, since mmap refuses a length of zero.
    const PrivateMapping needleBytes(std::max<size_t>(room, 1));
    std::vector<Needle> needles;
    std::uint8_t* out = needleBytes.data();
    for (size_t s = 0; s < m_secrets.size(); ++s) {
        const Secret& secret = m_secrets[s];
        const size_t length = secret.masked.size();
        std::uint8_t* const forms = out;
        const size_t firstForm = needles.size();
        for (int form = 0; form < (secret.raw ? 1 : 3); ++form) {
            std::uint8_t* const utf8 = out;
#pragma clang loop vectorize(disable)
            for (size_t i = 0; i < length; ++i) {
                // Two unsigned bytes give 0 to 255, a range that tolower and toupper accept.
                const int c = secret.masked[i] ^ secret.mask[i];
                *out++ = std::uint8_t(form == 0 ? c : form == 1 ? std::tolower(c) : std::toupper(c));
            }
            bool repeated = false;
            // The forms kept so far lie back to back; a repeated one is given up by moving out
            // back, as it would count the same copy twice. "abc123" keeps two forms, since its
            // lower case equals the original.
            for (const std::uint8_t* earlier = forms; earlier < utf8; earlier += length)
                repeated = repeated || sameBytes(earlier, utf8, length);
            if (repeated)
                out = utf8;
            else
                needles.push_back({utf8, length, int(s), false});
        }
        // The limit is fixed before the loop because the loop itself appends to needles; for raw
        // bytes it equals firstForm, so nothing is widened.
        const size_t lastForm = secret.raw ? firstForm : needles.size();
        for (size_t f = firstForm; f < lastForm; ++f) {
            const std::uint8_t* const utf8 = needles[f].bytes;
            std::uint8_t* const utf16 = out;
#pragma clang loop vectorize(disable)
            for (size_t i = 0; i < length; ++i) {
                *out++ = utf8[i];
                *out++ = 0;
            }
            needles.push_back({utf16, 2 * length, int(s), true});
        }
        longest = std::max(longest, 2 * length);
    }

    std::vector<std::uint64_t> filter(1 << 10);
    for (const Needle& needle : needles) {
        // Bucket 130, for example, is bit 130 & 63 = 2 of word 130 >> 6 = 2.
        const unsigned b = bucket(window(needle.bytes));
        filter[b >> 6] |= std::uint64_t(1) << (b & 63);
    }

    const PrivateMapping scratch(chunkBytes + longest);
    QList<Copies> copies(size());
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return copies;
    for (const Range& range :
         readableRanges({{needleBytes.begin(), needleBytes.end()}, {scratch.begin(), scratch.end()}})) {
        for (uintptr_t at = range.begin; at < range.end; at += chunkBytes) {
            // The overlap of longest - 1 bytes lets a needle that starts on the chunk's last byte
            // be compared whole; starts below leaves the positions inside the overlap to the next
            // chunk.
            const size_t wanted = std::min<uintptr_t>(chunkBytes + longest - 1, range.end - at);
            const ssize_t read = ::pread(memory, scratch.data(), wanted, off_t(at));
            // pread reports memory it cannot read as an error where a direct access would crash.
            // The signed comparison catches its -1, and the rest of the range is skipped.
            if (read < ssize_t(sizeof(std::uint64_t)))
                break;
            const std::uint8_t* const data = scratch.data();
            // Only positions with a full window are tried: 100 bytes read give 100 - 8 + 1 = 93 of
            // them, the last window covering bytes 92 to 99.
            const size_t starts = std::min<size_t>(chunkBytes, size_t(read) - sizeof(std::uint64_t) + 1);
            for (size_t i = 0; i < starts; ++i) {
                const std::uint64_t word = window(data + i);
                const unsigned b = bucket(word);
                if (!(filter[b >> 6] >> (b & 63) & 1))
                    continue;
                // The filter may hit by chance and needles may share a bucket, so each one is
                // compared in full.
                for (const Needle& needle : needles)
                    if (i + needle.length <= size_t(read) &&
                        sameBytes(data + i, needle.bytes, needle.length)) {
                        Copies& counted = copies[needle.secret];
                        ++(needle.utf16 ? counted.utf16 : counted.utf8);
                    }
            }
        }
    }
    ::close(memory);
    return copies;
}

} // namespace quiventra::test

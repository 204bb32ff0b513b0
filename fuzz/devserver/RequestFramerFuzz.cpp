// Arbitrary bytes read as requests by the local server's connection loop: the first byte sets the
// size of the pieces the bytes arrive in, the rest are the bytes. However they arrive, the framer
// must frame the same requests and come to the same end, and keep within its limits.
#include "devserver/RequestFramer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using devserver::RequestFramer;
using Status = RequestFramer::Status;

constexpr std::size_t bodyLimit = 4096;

// The requests framed, and how the reading ended.
std::pair<std::vector<std::string>, Status> frameAll(std::string_view bytes, std::size_t piece) {
    std::vector<std::string> requests;
    RequestFramer framer(bodyLimit);
    std::size_t at = 0;
    while (at < bytes.size() && framer.status() == Status::reading) {
        at += framer.read(bytes.substr(at, std::min(piece, bytes.size() - at)));
        if (framer.status() != Status::complete)
            continue;
        requests.push_back(framer.take());
        if (requests.back().size() > RequestFramer::headLimit + bodyLimit + 64)
            std::abort();
    }
    framer.endOfInput();
    if (framer.status() == Status::complete)
        requests.push_back(framer.take());
    return {requests, framer.status()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (frameAll(bytes, bytes.size() + 1) != frameAll(bytes, std::size_t(data[0]) + 1))
        std::abort();
    return 0;
}

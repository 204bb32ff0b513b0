#pragma once

// libdbus keeps a few messages it is done with (sent or dispatched) for reuse, their bytes still in
// them, and frees none of them: a reply that carried an agreed secret would keep it there until the
// message happened to be reused.
namespace quiventra::BusMessageCache {

// Takes every message libdbus keeps for reuse at once, overwrites the contents of each and gives them
// back. Call once the messages to clear are written and released (see EnclaveService::agree).
void scrub();

} // namespace quiventra::BusMessageCache

#pragma once

namespace quiventra {

// The buckets of the rate-limit backoff: a rate-limit reply to one request holds back every later
// request of the same scope, and no other.
enum class RequestScope { auth, read, write, confirm };

} // namespace quiventra

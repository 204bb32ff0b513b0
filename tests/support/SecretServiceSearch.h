#pragma once

// Plain C++: the libsecret side must not see Qt's headers.

#include <string>
#include <vector>

namespace quiventra::test {

// The secret of every item in every collection of the session's Secret Service, whatever its
// schema or attributes, as another program of the user could read them.
std::vector<std::string> everySecretServiceSecret();

} // namespace quiventra::test

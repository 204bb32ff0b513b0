#pragma once

namespace quiventra {

// How a saved address matches a page, best first.
enum class LoginMatchKind { exactHost, sameSite, insecurePage };

} // namespace quiventra

#pragma once

namespace quiventra {

// The system appearance a colour is resolved for.
enum class ColorScheme { dark, light };

} // namespace quiventra

#pragma once
// The application icon's pixels, decoded from icons/32x32.png when the executable is built.

#include <array>
#include <cstdint>

namespace quillomore::app {

extern const std::array<std::uint8_t, 32 * 32 * 4> kWindowIconRgba;

}  // namespace quillomore::app

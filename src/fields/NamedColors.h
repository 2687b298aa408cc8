#pragma once

#include <QColor>

namespace orvane::colors {

// The sixteen named colours the screens are drawn in.
inline constexpr QRgb black = 0x000000;
inline constexpr QRgb maroon = 0x800000;
inline constexpr QRgb green = 0x008000;
inline constexpr QRgb olive = 0x808000;
inline constexpr QRgb navy = 0x000080;
inline constexpr QRgb purple = 0x800080;
inline constexpr QRgb teal = 0x008080;
inline constexpr QRgb grey = 0x808080;
inline constexpr QRgb silver = 0xC0C0C0;
inline constexpr QRgb red = 0xFF0000;
inline constexpr QRgb lime = 0x00FF00;
inline constexpr QRgb yellow = 0xFFFF00;
inline constexpr QRgb blue = 0x0000FF;
inline constexpr QRgb fuchsia = 0xFF00FF;
inline constexpr QRgb aqua = 0x00FFFF;
inline constexpr QRgb white = 0xFFFFFF;

// The light yellow of the hints.
inline constexpr QRgb hintYellow = 0xFFFFE1;

} // namespace orvane::colors

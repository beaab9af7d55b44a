// Stored colours as Qt colours.
#pragma once

#include <QColor>

#include <cstdint>

namespace bramoli {

/// A stored platform colour value (0x00BBGGRR).
inline QColor FromColorRef(int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace bramoli

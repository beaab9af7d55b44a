// A check of bitmap (.BMP) files before they are decoded. Plain C++.
#pragma once

#include <string_view>

namespace bramoli {

/// Whether an uncompressed bitmap file ends before its pixel rows do (a decoder would show the rows that
/// are there, or allocate for rows that are not). False for what is no bitmap: the decoder rejects it.
bool BitmapTruncated(std::string_view bytes);

} // namespace bramoli

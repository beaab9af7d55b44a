// Decoding a diagram's bitmap file: the size check made before the decoder sees the bytes, then the
// decoder. Needs Qt Gui only, so the fuzz target of the image reader decodes exactly as the window does.
#pragma once

#include "bitmapcheck.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <string_view>

namespace bramoli {

/// The picture of a bitmap (.BMP) file's bytes, or a null image for bytes that are no readable bitmap
/// (a file cut short included: the decoder would show part of it, or allocate for rows that are not there).
inline QImage DecodeDiagramBitmap(const QByteArray& bytes) {
    QImage picture;
    if (BitmapTruncated(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        !picture.loadFromData(bytes, "BMP"))
        return QImage();
    return picture;
}

} // namespace bramoli

// libFuzzer: arbitrary bytes as a diagram's bitmap file, decoded as the diagram window decodes it (the
// size check, then Qt's bitmap reader) and drawn into the picture the window shows. Nothing may crash,
// hang or overflow, and a decoded picture has a size and pixels that can be read.
#include "../shell/gui/diagrampicture.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage picture = bramoli::DecodeDiagramBitmap(bytes);
    if (picture.isNull())
        return 0;
    if (picture.width() <= 0 || picture.height() <= 0)
        __builtin_trap();
    // The window turns the picture into a pixmap of the screen's format: every pixel is read.
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    if (shown.size() != picture.size())
        __builtin_trap();
    unsigned sum = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const unsigned*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            sum += line[x];
    }
    // The sum is used, so the reads are made.
    __asm__ volatile("" : : "r"(sum) : "memory");
    return 0;
}

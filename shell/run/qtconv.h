// Conversions between Qt strings and the byte strings of the plain C++ code.
#pragma once

#include <QFile>
#include <QString>

#include "textfile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bramoli {

/// A path for the plain code: the file system's bytes.
inline std::string ToStd(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

/// A path from the plain code.
inline QString FromStd(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

/// Text bytes of a file or record as shown: UTF-8 when they are valid UTF-8, else Windows-1252.
inline QString FromStoredText(std::string_view bytes) {
    return QString::fromStdString(DecodeText(bytes, DetectEncoding(bytes)));
}

} // namespace bramoli

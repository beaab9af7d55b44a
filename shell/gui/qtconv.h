// Conversions between Qt strings and the byte strings of the plain C++ code.
#pragma once

#include <QFile>
#include <QString>

#include <string>

namespace bramoli {

/// A path for the plain code: the file system's bytes.
inline std::string ToStd(const QString& path) { return QFile::encodeName(path).toStdString(); }

/// A path from the plain code.
inline QString FromStd(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

} // namespace bramoli

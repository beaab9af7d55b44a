// Texts of the form document on the controls: the document holds bytes (UTF-8 when valid, else
// Windows-1252), the widgets hold QStrings.
#pragma once

#include "formelement.h"
#include "textfile.h"

#include <QString>

#include <string>

namespace bramoli {

/// The document's bytes as shown.
inline QString DocText(const std::string& bytes) {
    return QString::fromStdString(DecodeText(bytes, DetectEncoding(bytes)));
}

/// A field's edited text as bytes in the encoding of the element's lines.
inline std::string FieldBytes(const QString& text, const TFormElement& e) {
    return EncodeText(text.toStdString(), DetectEncoding(e.CommandLine + e.DeckLine));
}

} // namespace bramoli

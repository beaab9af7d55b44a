// The form layout's text measures taken from Qt's font metrics, with the document's font names mapped
// to installed fonts.
#pragma once

#include "formlayout.h"
#include "pictureinfo.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <string_view>
#include <utility>
#include <vector>

namespace bramoli {

/// The Qt font of a font slot: its name (substituted), point size and style.
QFont FontOfSlot(const TFontSlot& slot);

/// A document's text (UTF-8 when valid, else Windows-1252) as shown.
QString FormText(std::string_view bytes);

class TQtTextMetrics : public TTextMetrics {
public:
    /// Advance width of the text.
    int TextWidth(const TFontSlot& font, std::string_view text) const override;
    /// The font's line height, whatever the text (as a label sized to its text is high).
    int TextHeight(const TFontSlot& font, std::string_view text) const override;
    /// The height a drop-down list of the style in use takes to show its text in the font.
    int ListHeight(const TFontSlot& font) const override;

private:
    const QFontMetrics& MetricsOf(const TFontSlot& font) const;
    /// A form uses a handful of fonts; their metrics are made once.
    mutable std::vector<std::pair<TFontSlot, QFontMetrics>> cache_;
    mutable std::vector<std::pair<TFontSlot, int>> listHeights_;
};

/// Picture facts for the form window: files as the file system tells them, text pictures measured in
/// the font they are drawn in (the application's font, italic).
class TQtPictureInfo : public TFilePictureInfo {
public:
    PictureSize TextPictureSize(const std::string& text) const override;
};

} // namespace bramoli

// The form layout's text measures taken from Qt's font metrics, with the document's font names mapped
// to installed fonts.
#pragma once

#include "formlayout.h"

#include <QFont>

namespace bramoli {

/// The Qt font of a font slot: its name (substituted), point size and style.
QFont FontOfSlot(const TFontSlot& slot);

class TQtTextMetrics : public TTextMetrics {
public:
    int TextWidth(const TFontSlot& font, std::string_view text) const override;
    int TextHeight(const TFontSlot& font, std::string_view text) const override;
};

} // namespace bramoli

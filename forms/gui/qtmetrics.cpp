/*
 * Turns font slots into Qt fonts and measures text for the layout. The measures of each slot are
 * made once and kept in small vectors that are searched in order. Text pictures are measured in
 * the italic application font that TextImage draws them in.
 */
#include "qtmetrics.h"

#include "formtext.h"
#include "qtconv.h"

#include <QApplication>
#include <QComboBox>

namespace bramoli {

QFont FontOfSlot(const TFontSlot& slot) {
    // The stored name ("Arial", "MS LineDraw") stays; Qt's substitution table maps it to an installed font.
    QFont font(FormText(slot.Name));
    // A slot size of zero or less falls back to 11 points.
    font.setPointSize(slot.Size > 0 ? slot.Size : 11);
    font.setBold(slot.Style.Bold);
    font.setItalic(slot.Style.Italic);
    font.setUnderline(slot.Style.Underline);
    return font;
}

QString FormText(std::string_view bytes) {
    return FromStoredText(bytes);
}

const QFontMetrics& TQtTextMetrics::MetricsOf(const TFontSlot& font) const {
    for (const auto& [slot, metrics] : cache_)
        if (slot == font)
            return metrics;
    cache_.emplace_back(font, QFontMetrics(FontOfSlot(font)));
    return cache_.back().second;
}

int TQtTextMetrics::TextWidth(const TFontSlot& font, std::string_view text) const {
    return MetricsOf(font).horizontalAdvance(FormText(text));
}

int TQtTextMetrics::TextHeight(const TFontSlot& font, std::string_view) const {
    return MetricsOf(font).height();
}

int TQtTextMetrics::ListHeight(const TFontSlot& font) const {
    for (const auto& [slot, height] : listHeights_)
        if (slot == font)
            return height;
    // The height is what a throwaway combo box holding "ghT" in the font asks for, so the measure
    // follows the current style; this needs a QApplication.
    QComboBox probe;
    probe.setFont(FontOfSlot(font));
    probe.addItem(QStringLiteral("ghT"));
    listHeights_.emplace_back(font, probe.sizeHint().height());
    return listHeights_.back().second;
}

PictureSize TQtPictureInfo::TextPictureSize(const std::string& text) const {
    QFont font = QApplication::font();
    font.setItalic(true);
    const QFontMetrics metrics(font);
    // Two trailing spaces widen the picture, and 5 is added to the height to match the 5-pixel
    // offset TextImage draws at.
    return {metrics.horizontalAdvance(DocText(text) + QStringLiteral("  ")), metrics.height() + 5};
}

} // namespace bramoli

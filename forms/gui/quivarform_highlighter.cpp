/*
 * Colours each line of the Source page's text by its first characters. Configure builds one
 * character format per stored colour and style from the settings and re-highlights the whole
 * document; highlightBlock then gives a whole line the format FormatOf chooses, but only while the
 * highlighter is active.
 */
#include "quivarform_highlighter.h"

#include "qtcolor.h"
#include "qtconv.h"
#include "settings.h"

#include <QFont>

namespace bramoli {

namespace {

// Each enumerator's value indexes both formats_ and the settings' Colors and Styles arrays.
enum SourceColour { DorvanelCommands, DisabledCommands, KalmosComments, KalmosKeywords };

/// Stored styles: 0 none, 1 bold, 2 italic, 3 underline.
void ApplyStyle(QTextCharFormat& format, int style) {
    // Any other value, such as 0, clears all three.
    format.setFontWeight(style == 1 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style == 2);
    format.setFontUnderline(style == 3);
}

} // namespace

TSourceHighlighter::TSourceHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void TSourceHighlighter::Configure(const TSettingsRecord& settings, bool active) {
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        QTextCharFormat format;
        format.setForeground(FromColorRef(settings.Colors[i]));
        ApplyStyle(format, settings.Styles[i]);
        formats_[i] = format;
    }
    active_ = active;
    rehighlight();
}

QTextCharFormat TSourceHighlighter::FormatOf(const QString& line) const {
    // Prefixes go from longest to shortest, since a "*|#" line would also match "*|" and "*".
    if (line.startsWith(QStringLiteral("*|#")))
        return formats_[DisabledCommands];
    if (line.startsWith(QStringLiteral("*|")))
        return formats_[DorvanelCommands];
    if (line.startsWith(QLatin1Char('*')))
        return formats_[KalmosComments];
    QTextCharFormat format = formats_[KalmosKeywords];
    // Only the statement lines carry the keywords' style; other lines take just its colour.
    const QString upper = line.toUpper();
    // The case-insensitive test gives "equations ..." the full style, while a line such as "x = 1"
    // keeps only the colour.
    if (!upper.startsWith(QStringLiteral("CONSTANTS")) && !upper.startsWith(QStringLiteral("EQUATIONS")))
        ApplyStyle(format, 0);
    return format;
}

void TSourceHighlighter::highlightBlock(const QString& text) {
    if (active_ && !text.isEmpty())
        setFormat(0, static_cast<int>(text.size()), FormatOf(text));
}

} // namespace bramoli

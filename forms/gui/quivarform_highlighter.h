// The colours of the form window's Source page: every line coloured by its first characters with the
// colours and styles of the settings' "QUIVAR Editor Text" group. Formats only: the text, its undo
// history and its modified state stay as they are.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

namespace bramoli {

struct TSettingsRecord;

class TSourceHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TSourceHighlighter(QTextDocument* document);

    /// Takes the colours and styles of the settings and colours every line again; an inactive
    /// highlighter leaves the text uncoloured.
    void Configure(const TSettingsRecord& settings, bool active);

    /// The format of a line by its first characters.
    QTextCharFormat FormatOf(const QString& line) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    /// In the settings' order: DORVANEL commands, disabled commands, KALMOS comments, KALMOS keywords.
    std::array<QTextCharFormat, 4> formats_;
    bool active_ = false;
};

} // namespace bramoli

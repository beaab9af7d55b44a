/*
 * Registers Qt font substitutions for the stored names in the table below. A QFont that asks for a
 * stored name then gets the listed installed font, while the stored name itself stays unchanged.
 */
#include "fonts.h"

#include <QFont>

namespace bramoli {

void InstallFontSubstitutes() {
    static const struct {
        const char* Stored;
        const char* Installed;
    } substitutes[] = {
        {"Courier New", "Liberation Mono"},   {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Terminal", "Liberation Mono"},      {"MS LineDraw", "Liberation Mono"},
    };
    for (const auto& s : substitutes)
        QFont::insertSubstitution(QString::fromLatin1(s.Stored), QString::fromLatin1(s.Installed));
}

} // namespace bramoli

// Font names stored in files and lists are the names of Windows fonts. They stay as data; Qt's font
// substitution maps them onto the metric-compatible fonts installed here.
#pragma once

namespace bramoli {

/// Registers the substitutes for the stored font names. Called once at program start.
void InstallFontSubstitutes();

} // namespace bramoli

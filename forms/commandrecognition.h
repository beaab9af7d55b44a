// Recognising a form command line: the tests in their fixed order on the upper-cased line.
#pragma once

#include <string>

namespace bramoli {

enum class FormCommand {
    CheckBoxBlock,  ///< contains "*|{"
    RadioBlock,     ///< contains "*|("
    GroupOpen,      ///< contains "*|["
    GroupClose,     ///< "*|]" at position 1 or 4
    Font,           ///< contains "*|<FONT" and ">"
    TabWindowOpen,  ///< contains "*|<TABWINDOW"
    TabWindowClose, ///< contains "*|</TABWINDOW"
    Align,          ///< contains "*|<ALIGN" and ">"
    Tab,            ///< contains "*|<TAB" and ">"
    Size,           ///< contains "*|<SIZE" and ">"
    Style,          ///< contains "*|<STYLE" and ">"
    Color,          ///< contains "*|<COLOR" and ">"
    AppLink,        ///< starts with "*|<APPLINK" and contains ">"
    Image,          ///< starts with "*|<IMG "
    Picture,        ///< starts with "*|<PICTURE>"
    TextLine,       ///< third character "*"
    Background,     ///< "<BACKGROUND>" from the third character
    Before,         ///< "<BEFORE>" from the third character
    After,          ///< "<AFTER>" from the third character
    FileInput,      ///< describing command, third character "?"
    Dropdown,       ///< describing command, third character "<"
    ValueInput,     ///< any other describing command
};

/// The command of a form command line (a line of more than one character starting with "*|"); the
/// first test of the list that matches wins.
FormCommand RecognizeFormCommand(const std::string& line);

/// Whether the command describes the deck line before it.
bool IsDescribingCommand(FormCommand c);

/// Whether the command only changes the form state.
bool IsSettingCommand(FormCommand c);

} // namespace bramoli

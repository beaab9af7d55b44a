// The setting commands of the form command language: FONT, SIZE, STYLE, COLOR, ALIGN, TAB,
// BACKGROUND, BEFORE and AFTER. Slot numbers stand at fixed positions of the line as written.
#pragma once

#include "commandrecognition.h"
#include "formmessage.h"
#include "formstate.h"

#include <optional>
#include <string>
#include <vector>

namespace bramoli {

/// Applies the setting command cmd of the line to the state. Returns the message the command raises,
/// if any (FormMessage::StopsReading tells whether the reading ends). lineNumber is for the colour
/// syntax error.
std::optional<FormMessage> ApplySettingCommand(FormCommand cmd, const std::string& line, int lineNumber,
                                               TFormState& state);

/// The pixels of a TAB argument ("1IN", "2,5CM", "DEF", "40"); none when the number does not read.
std::optional<int> TabStopPixels(const std::string& argument);

/// The font-command tokens of an argument text: split at blanks, a token in double quotes may
/// contain blanks (the quotes are dropped).
std::vector<std::string> FontTokens(const std::string& text);

} // namespace bramoli

// A message raised while a form document is read or written: its box, text, beep, and whether it
// ends the reading. The texts of the form command language are built here, in one place. Plain C++.
#pragma once

#include <string>

namespace bramoli {

enum class MessageKind {
    Error,       ///< error box
    Information, ///< information box
    Warning,     ///< warning box
    BeepOnly,    ///< no box, just the beep
};

struct FormMessage {
    MessageKind Kind = MessageKind::Error;
    std::string Text;
    bool Beep = true;
    bool StopsReading = true;
    /// The document line to select on the Source page (errors of pictures, images and image maps); 0 none.
    int SelectLine = 0;
};

/// An error box with a beep that stops the reading.
FormMessage StoppingError(std::string text);

/// "***Input Error***   " + line.
FormMessage InputErrorMessage(const std::string& line);

/// "***Unrecognized color***   " + line; stops only for a font colour command.
FormMessage UnrecognizedColorMessage(const std::string& line, bool stops);

/// The colour syntax error: information box with a beep; stops the reading.
FormMessage ColorSyntaxMessage(int lineNumber, const std::string& text);

/// "****Input Error****" CR deck line CR command line.
FormMessage DescribingErrorMessage(const std::string& deckLine, const std::string& commandLine);

/// name + " was not found" (lookup files).
FormMessage LookupNotFoundMessage(const std::string& name);

FormMessage NestedGroupMessage(int lineNumber);
FormMessage UnopenedGroupCloseMessage(int lineNumber);
FormMessage MissingGroupCloseMessage();
FormMessage CheckboxExpectedMessage(int lineNumber);
FormMessage UndefinedGroupMessage(const std::string& name);
FormMessage TabWindowInGroupMessage();
FormMessage NestedTabWindowMessage(const std::string& openName);
FormMessage TabWindowCloseInGroupMessage();
FormMessage MisplacedTabWindowCloseMessage();
FormMessage MissingQuoteCharacterMessage(const std::string& text);
FormMessage FigureNotFoundMessage(const std::string& name);
FormMessage MissingSrcMessage(const std::string& line);
FormMessage UseMapNotFoundMessage(const std::string& name);
/// "Missing " + '"' + ":  " + line.
FormMessage MissingQuoteMessage(const std::string& line);
/// "Missing " + '"' + " in line " + n + ":  " + line (HINT values).
FormMessage MissingHintQuoteMessage(int lineNumber, const std::string& line);
/// "Error " + n + ".  Cannot open file " + name + "."
FormMessage CannotOpenFileMessage(int errorNumber, const std::string& name);

} // namespace bramoli

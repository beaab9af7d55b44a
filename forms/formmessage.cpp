/*
 * Builds the messages raised while a form document is read, each from a fixed text of the form
 * command language. All the builders after StoppingError start from it, so they get an error box
 * with a beep that stops the reading, and then change only the fields that differ.
 * UnrecognizedColorMessage lets the caller choose whether it stops, ColorSyntaxMessage turns the
 * box into an information box, and MissingGroupCloseMessage drops the beep.
 */
#include "formmessage.h"

#include "colorparser.h"

namespace bramoli {

// Only Text is set here. Kind Error, Beep true, StopsReading true and SelectLine 0 come from
// FormMessage's defaults, so a builder that needs something else overwrites those fields on the
// returned copy.
FormMessage StoppingError(std::string text) {
    FormMessage m;
    m.Text = std::move(text);
    return m;
}

FormMessage InputErrorMessage(const std::string& line) {
    return StoppingError("***Input Error***   " + line);
}

FormMessage UnrecognizedColorMessage(const std::string& line, bool stops) {
    // The caller decides whether this one stops the reading. The box and the beep stay as
    // StoppingError sets them.
    FormMessage m = StoppingError("***Unrecognized color***   " + line);
    m.StopsReading = stops;
    return m;
}

FormMessage ColorSyntaxMessage(int lineNumber, const std::string& text) {
    // The text comes from ColorSyntaxErrorMessage in colorparser.h. Only the box changes, so the
    // message still beeps and still stops the reading.
    FormMessage m = StoppingError(ColorSyntaxErrorMessage(lineNumber, text));
    m.Kind = MessageKind::Information;
    return m;
}

FormMessage DescribingErrorMessage(const std::string& deckLine, const std::string& commandLine) {
    // The heading, the deck line and the command line are separated by carriage returns ('\r'),
    // not newlines.
    return StoppingError("****Input Error****\r" + deckLine + "\r" + commandLine);
}

FormMessage LookupNotFoundMessage(const std::string& name) {
    return StoppingError(name + " was not found");
}

FormMessage NestedGroupMessage(int lineNumber) {
    return StoppingError("Line " + std::to_string(lineNumber) + ".  Groups cannot be nested.");
}

FormMessage UnopenedGroupCloseMessage(int lineNumber) {
    return StoppingError("Line " + std::to_string(lineNumber) +
                         ".  Group close command encountered with no open group.");
}

FormMessage MissingGroupCloseMessage() {
    // This is the only builder here that turns the beep off. The message still stops the reading.
    FormMessage m = StoppingError("This file is missing a group close command.");
    m.Beep = false;
    return m;
}

FormMessage CheckboxExpectedMessage(int lineNumber) {
    return StoppingError("Error in line " + std::to_string(lineNumber) + ".  Checkbox command expected.");
}

FormMessage UndefinedGroupMessage(const std::string& name) {
    return StoppingError("Group " + name + " is not defined.");
}

FormMessage TabWindowInGroupMessage() {
    return StoppingError("The *|<TabWindow> command can not be placed within a group");
}

FormMessage NestedTabWindowMessage(const std::string& openName) {
    return StoppingError("Tab windows cannot be nested.  Tab window " + openName + " has not been closed");
}

FormMessage TabWindowCloseInGroupMessage() {
    return StoppingError("The *|</TabWindow> command can not be placed within a group");
}

FormMessage MisplacedTabWindowCloseMessage() {
    return StoppingError("The *|</TabWindow> command is misplaced as there is not an open tab window");
}

FormMessage MissingQuoteCharacterMessage(const std::string& text) {
    return StoppingError("Missing quote character in " + text);
}

FormMessage FigureNotFoundMessage(const std::string& name) {
    return StoppingError("Figure file " + name + " was not found");
}

FormMessage MissingSrcMessage(const std::string& line) {
    return StoppingError("Syntax error:  missing SRC=\"  " + line);
}

FormMessage UseMapNotFoundMessage(const std::string& name) {
    return StoppingError("UseMap file " + name + " was not found");
}

FormMessage MissingQuoteMessage(const std::string& line) {
    return StoppingError("Missing \":  " + line);
}

FormMessage MissingHintQuoteMessage(int lineNumber, const std::string& line) {
    return StoppingError("Missing \" in line " + std::to_string(lineNumber) + ":  " + line);
}

FormMessage CannotOpenFileMessage(int errorNumber, const std::string& name) {
    return StoppingError("Error " + std::to_string(errorNumber) + ".  Cannot open file " + name + ".");
}

} // namespace bramoli

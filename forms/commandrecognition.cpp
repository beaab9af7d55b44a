/*
 * Sorts a form command line into one command by prefix and substring tests on its upper-cased
 * recognised part. The first test that matches wins, so the order of the tests is the rule:
 * "*|<TABWINDOW" must be tested before "*|<TAB", which it contains. The two predicates then group
 * the commands into describing and setting ones.
 */
#include "commandrecognition.h"

#include "decklines.h"
#include "lib1.h"

namespace bramoli {

namespace {

bool Has(const std::string& u, const char* s) {
    return u.find(s) != std::string::npos;
}
bool Starts(const std::string& u, const char* s) {
    return u.rfind(s, 0) == 0;
}

} // namespace

FormCommand RecognizeFormCommand(const std::string& line) {
    const std::string u = UpperCase(RecognizedPart(line));
    // The ">" may stand anywhere on the line; it need not follow the keyword.
    const bool gt = Has(u, ">");
    if (Has(u, "*|{"))
        return FormCommand::CheckBoxBlock;
    if (Has(u, "*|("))
        return FormCommand::RadioBlock;
    if (Has(u, "*|["))
        return FormCommand::GroupOpen;
    // "*|]" counts only at index 0 or index 3 of the line.
    if (Starts(u, "*|]") || (u.size() >= 6 && u.compare(3, 3, "*|]") == 0))
        return FormCommand::GroupClose;
    if (Has(u, "*|<FONT") && gt)
        return FormCommand::Font;
    // Tested before Tab, since "*|<TABWINDOW>" also contains "*|<TAB" and ">".
    if (Has(u, "*|<TABWINDOW"))
        return FormCommand::TabWindowOpen;
    if (Has(u, "*|</TABWINDOW"))
        return FormCommand::TabWindowClose;
    if (Has(u, "*|<ALIGN") && gt)
        return FormCommand::Align;
    if (Has(u, "*|<TAB") && gt)
        return FormCommand::Tab;
    if (Has(u, "*|<SIZE") && gt)
        return FormCommand::Size;
    if (Has(u, "*|<STYLE") && gt)
        return FormCommand::Style;
    if (Has(u, "*|<COLOR") && gt)
        return FormCommand::Color;
    if (Starts(u, "*|<APPLINK") && gt)
        return FormCommand::AppLink;
    if (Starts(u, "*|<IMG "))
        return FormCommand::Image;
    if (Starts(u, "*|<PICTURE>"))
        return FormCommand::Picture;
    // Index 2 is the first character after the "*|" that every form command line starts with, so
    // "*|*..." is a text line.
    if (u.size() >= 3 && u[2] == '*')
        return FormCommand::TextLine;
    // rest drops the two-character "*|" prefix.
    const std::string rest = u.size() > 2 ? u.substr(2) : std::string();
    if (Starts(rest, "<BACKGROUND>"))
        return FormCommand::Background;
    if (Starts(rest, "<BEFORE>"))
        return FormCommand::Before;
    if (Starts(rest, "<AFTER>"))
        return FormCommand::After;
    if (u.size() >= 3 && u[2] == '?')
        return FormCommand::FileInput;
    if (u.size() >= 3 && u[2] == '<')
        return FormCommand::Dropdown;
    // Anything not matched above, the bare "*|" line included, is a value input.
    return FormCommand::ValueInput;
}

bool IsDescribingCommand(FormCommand c) {
    return c == FormCommand::FileInput || c == FormCommand::Dropdown || c == FormCommand::ValueInput;
}

// TabWindow, group and block commands are not setting commands.
bool IsSettingCommand(FormCommand c) {
    switch (c) {
    case FormCommand::Font:
    case FormCommand::Align:
    case FormCommand::Tab:
    case FormCommand::Size:
    case FormCommand::Style:
    case FormCommand::Color:
    case FormCommand::Background:
    case FormCommand::Before:
    case FormCommand::After:
        return true;
    default:
        return false;
    }
}

} // namespace bramoli

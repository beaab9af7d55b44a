/*
 * Turns picture, app-link picture and image command lines of a form into command records, and
 * reads the image-map files that give an image its clickable areas. ParsePictureCommand and
 * ParseImageCommand each reset their output, take the source and options or the quoted attributes
 * out of the line, and ask a TPictureInfo whether the picture exists and how large it is.
 * ParseImageCommand hands a USEMAP file to ReadImageMap, which fills the areas. A problem comes
 * back as a FormMessage; no message means the command was read.
 */
#include "picturecommands.h"

#include "lib1.h"
#include "paths.h"
#include "textio.h"

#include <climits>

namespace bramoli {

namespace {

// Drops leading blanks only; a text of nothing but blanks gives the empty string.
std::string LeftTrimmed(const std::string& s) {
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

bool Contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}

// App-link options: an optional first alignment word, then the argument; an option rest without an
// alignment word is part of the argument.
void TakeAppLinkOptions(PictureCommand& p) {
    std::string o = LeftTrimmed(p.Options);
    const std::string u = UpperCase(o);
    // An alignment word counts only with a blank after it, so options that are just "LEFT" are not
    // taken here and become the argument instead.
    if (u.rfind("LEFT ", 0) == 0) {
        p.Alignment = TAlignment::Left;
        o = o.substr(5);
    } else if (u.rfind("CENTER ", 0) == 0) {
        p.Alignment = TAlignment::Center;
        o = o.substr(7);
    } else if (u.rfind("RIGHT ", 0) == 0) {
        p.Alignment = TAlignment::Right;
        o = o.substr(6);
    }
    o = LeftTrimmed(o);
    // For " RIGHT prog.exe /x" the alignment becomes Right, the argument "prog.exe" and the rest
    // "/x"; a rest with no alignment word is appended upper-cased, giving "prog.exe /X", and
    // Options is emptied.
    const auto blank = o.find(' ');
    // A single remaining word is both the argument and the remaining options.
    if (blank == std::string::npos) {
        p.Argument = o;
        p.Options = o;
        return;
    }
    p.Argument = o.substr(0, blank);
    const std::string rest = TrimmedBoth(o.substr(blank + 1));
    const std::string urest = UpperCase(rest);
    // An alignment word anywhere in the rest keeps the whole rest as options rather than adding it
    // to the argument.
    if (!Contains(urest, "LEFT") && !Contains(urest, "CENTER") && !Contains(urest, "RIGHT")) {
        if (!rest.empty())
            p.Argument += " " + urest;
        p.Options.clear();
    } else {
        p.Options = rest;
    }
}

// Absent means no occurrence of the key followed by a quote; MissingQuote means an opening quote
// with no closing one.
enum class AttrStatus { Absent, Found, MissingQuote };

// The value of KEY="value" in the line; keywords in either case, blanks allowed after "=".
AttrStatus Attribute(const std::string& line, const std::string& upperLine, const char* key,
                     std::string& value, std::size_t from = 0, std::size_t* endPos = nullptr,
                     std::size_t* keyPos = nullptr) {
    const std::string k = key;
    // key must be upper case, since it is searched in upperLine, and positions found there index
    // line, so both texts must have the same length.
    std::size_t p = upperLine.find(k, from);
    while (p != std::string::npos) {
        std::size_t i = p + k.size();
        while (i < line.size() && line[i] == ' ')
            ++i;
        // An occurrence without a quote after it, such as SRC=P.BMP, is skipped and the search
        // resumes one character further on.
        if (i < line.size() && line[i] == '"') {
            // keyPos is set before the closing quote is checked, so a caller also learns where a
            // key with a missing quote stands.
            if (keyPos)
                *keyPos = p;
            const auto close = line.find('"', i + 1);
            if (close == std::string::npos)
                return AttrStatus::MissingQuote;
            value = line.substr(i + 1, close - i - 1);
            if (endPos)
                *endPos = close + 1;
            return AttrStatus::Found;
        }
        p = upperLine.find(k, p + 1);
    }
    return AttrStatus::Absent;
}

// Reads up to four signed integers separated by commas or blanks: "10,20, 110 80" gives 10, 20,
// 110, 80. Tokens past the fourth are still checked but dropped, missing ones stay 0, and an empty
// text gives all zeros. On a bad token a is left untouched and false is returned.
bool ParseCoords(const std::string& text, ImageArea& a) {
    int v[4] = {0, 0, 0, 0};
    int n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' '))
            ++i;
        if (i >= text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ',' && text[i] != ' ')
            ++i;
        const std::string token = text.substr(start, i - start);
        std::size_t j = 0;
        bool neg = false;
        if (token[0] == '-' || token[0] == '+') {
            neg = token[0] == '-';
            j = 1;
        }
        // A lone sign such as "-" is not a number.
        if (j >= token.size())
            return false;
        long long x = 0;
        for (; j < token.size(); ++j) {
            if (token[j] < '0' || token[j] > '9')
                return false;
            x = x * 10 + (token[j] - '0');
            // Magnitudes above INT_MAX are refused, so -2147483648 fails as well.
            if (x > INT_MAX)
                return false;
        }
        if (n < 4)
            v[n] = static_cast<int>(neg ? -x : x);
        ++n;
    }
    a.Left = v[0];
    a.Top = v[1];
    a.Right = v[2];
    a.Bottom = v[3];
    return true;
}

} // namespace

std::optional<FormMessage> ParsePictureCommand(const std::string& line, bool appLink,
                                               const TPictureInfo& info, PictureCommand& out) {
    out = PictureCommand{};
    out.AppLink = appLink;
    // In "*|<APPLINK3>" the character at index 10 is the link number 3; anything other than 1 to 4
    // gives 0.
    if (appLink) {
        const char n = line.size() >= 11 ? line[10] : '\0';
        out.LinkNumber = n >= '1' && n <= '4' ? n - '0' : 0;
    }
    const auto gt = line.find('>');
    // The source begins after the first '>'; a line without one has an empty source.
    const std::string source = LeftTrimmed(gt == std::string::npos ? std::string() : line.substr(gt + 1));
    // A quoted source is a text picture: its options keep their letter case and no file is looked
    // up.
    if (!source.empty() && source[0] == '"') {
        const auto close = source.find('"', 1);
        if (close == std::string::npos) {
            auto m = MissingQuoteCharacterMessage(source);
            return m;
        }
        out.TextPicture = true;
        out.Source = source.substr(1, close - 1);
        out.Options = source.substr(close + 1);
        out.Size = info.TextPictureSize(out.Source);
    } else {
        // A bitmap source ends at the first blank, and its options are upper-cased.
        const auto blank = source.find(' ');
        out.Source = source.substr(0, blank);
        out.Options = blank == std::string::npos ? std::string() : UpperCase(source.substr(blank + 1));
        if (!info.PictureExists(out.Source))
            return FigureNotFoundMessage(out.Source);
        out.Size = info.BitmapSize(out.Source);
    }
    if (appLink)
        TakeAppLinkOptions(out);
    // /NT is matched in upper case, after the app-link options have taken their part.
    if (Contains(out.Options, "/NT"))
        out.Transparent = false;
    // Only options that are exactly LEFT or RIGHT set the alignment here; otherwise it stays
    // Center or whatever the app-link options chose.
    const std::string rest = TrimmedBoth(out.Options);
    if (rest == "LEFT")
        out.Alignment = TAlignment::Left;
    else if (rest == "RIGHT")
        out.Alignment = TAlignment::Right;
    return std::nullopt;
}

std::optional<FormMessage> ParseImageCommand(const std::string& line, int lineNumber,
                                             const TPictureInfo& info, ImageCommand& out) {
    out = ImageCommand{};
    // Keywords are looked up in the upper-cased copy, and values are taken from the line as
    // written.
    const std::string u = UpperCase(line);
    std::string value;
    switch (Attribute(line, u, "SRC=", value)) {
    case AttrStatus::Absent:
        return MissingSrcMessage(line);
    case AttrStatus::MissingQuote:
        return MissingQuoteMessage(line);
    case AttrStatus::Found:
        break;
    }
    // /NT in any letter case is cut once out of SRC: SRC="P.BMP /nt" gives the file name "P.BMP"
    // and turns transparency off.
    const auto nt = UpperCase(value).find("/NT");
    if (nt != std::string::npos) {
        value.erase(nt, 3);
        out.Transparent = false;
    }
    out.FileName = TrimmedBoth(value);

    if (Attribute(line, u, "USEMAP=", out.MapFile) == AttrStatus::MissingQuote)
        return MissingQuoteMessage(line);
    if (Attribute(line, u, "HREF=", out.Href) == AttrStatus::MissingQuote)
        return MissingQuoteMessage(line);
    out.Href = UpperCase(out.Href);
    switch (Attribute(line, u, "HINT=", out.Hint)) {
    case AttrStatus::MissingQuote:
        // A broken HINT quote has its own message, which also names the line number.
        return MissingHintQuoteMessage(lineNumber, line);
    case AttrStatus::Found:
        out.HasHint = true;
        break;
    case AttrStatus::Absent:
        break;
    }
    std::string align;
    switch (Attribute(line, u, "ALIGN=", align)) {
    case AttrStatus::MissingQuote:
        return MissingQuoteMessage(line);
    case AttrStatus::Found: {
        const std::string a = UpperCase(TrimmedBoth(align));
        // Any ALIGN value other than LEFT or RIGHT centres the image; without ALIGN it stays
        // left-aligned.
        out.Alignment = a == "LEFT"    ? TAlignment::Left
                        : a == "RIGHT" ? TAlignment::Right
                                       : TAlignment::Center;
        break;
    }
    case AttrStatus::Absent:
        break;
    }

    // File checks come after every attribute has been read, so a quote error is reported before a
    // missing picture.
    if (!info.PictureExists(out.FileName))
        return FigureNotFoundMessage(out.FileName);
    out.Size = info.BitmapSize(out.FileName);

    if (!out.MapFile.empty()) {
        if (!DerivedFileExists(Unquote(out.MapFile)))
            return UseMapNotFoundMessage(out.MapFile);
        // The map reader's message, such as bad coordinates or too many areas, ends the command.
        if (auto m = ReadImageMap(out.MapFile, line, out.Areas))
            return m;
    }
    // With HREF and no areas from a map, one area covering the whole bitmap links to HREF, with
    // the hint, or with HREF again when there is no hint.
    if (!out.Href.empty() && out.Areas.empty())
        out.Areas.push_back(
            {0, 0, out.Size.Width, out.Size.Height, out.Href, out.HasHint ? out.Hint : out.Href});
    return std::nullopt;
}

std::optional<FormMessage> ReadImageMap(const std::string& mapFile, const std::string& imgLine,
                                        std::vector<ImageArea>& areas) {
    // Areas are cleared first, so after an error they hold what was read before it.
    areas.clear();
    std::vector<std::string> lines;
    int error = 0;
    if (!ReadFileLines(ResolveCase(Unquote(mapFile)), lines, error))
        return UseMapNotFoundMessage(mapFile);
    static const char* const Keys[] = {"HREF=", "HINT=", "COORDS="};
    for (const std::string& raw : lines) {
        const std::string l = ShortStr(raw);
        const std::string u = UpperCase(l);
        std::size_t pos = 0;
        for (;;) {
            // The keyword that comes first from pos on.
            int which = -1;
            std::size_t best = std::string::npos, end = 0;
            std::string value;
            for (int k = 0; k < 3; ++k) {
                std::string v;
                std::size_t e = 0, kp = 0;
                const AttrStatus s = Attribute(l, u, Keys[k], v, pos, &e, &kp);
                if (s == AttrStatus::Absent)
                    continue;
                // A key whose closing quote is missing is chosen only when it stands first; it
                // then ends the reading with a quote message.
                if (kp < best || best == std::string::npos) {
                    if (s == AttrStatus::MissingQuote) {
                        best = kp;
                        which = 10 + k;
                        continue;
                    }
                    best = kp;
                    which = k;
                    end = e;
                    value = v;
                }
            }
            if (which < 0)
                break;
            if (which >= 10)
                return MissingQuoteMessage(imgLine);
            // Reading resumes after the closing quote, so key words inside a value are never taken
            // as keys.
            pos = end;
            if (which == 0) {
                // The HREF that would start area 21, past ImageAreasMax, is an input error.
                if (areas.size() >= ImageAreasMax)
                    return InputErrorMessage(imgLine);
                ImageArea a;
                a.Target = UpperCase(value);
                areas.push_back(a);
            } else if (!areas.empty()) {
                if (which == 1) {
                    areas.back().Hint = value;
                } else if (!ParseCoords(value, areas.back())) {
                    FormMessage m;
                    // Bad coordinates give a message that only beeps.
                    m.Kind = MessageKind::BeepOnly;
                    return m;
                }
            } else if (which == 2) {
                ImageArea scratch;
                if (!ParseCoords(value, scratch)) {
                    FormMessage m;
                    m.Kind = MessageKind::BeepOnly;
                    return m;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace bramoli

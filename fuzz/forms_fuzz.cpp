// libFuzzer: arbitrary bytes as a form document. The first byte chooses a plain (.QVD) or an
// encoded (.QVX) document and the unit system; the rest is the file. The document is read, its
// check boxes and radio buttons clicked, its fields changed, written back onto itself and to an
// encoded copy, and its constants scanned. Nothing may crash, hang or leak, and the writer must
// keep the number of lines.
#include "deckconstants.h"
#include "formencoding.h"
#include "formlayout.h"
#include "formreader.h"
#include "formwriter.h"
#include "fuzzworkdir.h"
#include "groupstates.h"
#include "textio.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

using namespace bramoli;

namespace {

class FuzzPictures : public TPictureInfo {
public:
    bool PictureExists(const std::string& f) const override { return !f.empty() && f[0] != 'x'; }
    PictureSize BitmapSize(const std::string& f) const override {
        return {static_cast<int>(f.size()) * 10, static_cast<int>(f.size()) * 5};
    }
    PictureSize TextPictureSize(const std::string& t) const override {
        return {static_cast<int>(t.size()) * 7 + 14, 21};
    }
};

// A working directory of its own (in TMPDIR, else in /dev/shm, else in /tmp) with a lookup file
// and an image map the documents can name; removed when the process ends.
const std::string& WorkDir() {
    static bool filled = false;
    const std::string& dir = fuzzsupport::WorkDir("bramoli-forms-fuzz-");
    if (filled)
        return dir;
    filled = true;
    const auto file = [&dir](const char* name, const std::string& content) {
        std::string error;
        if (!WriteFileAtomically(dir + "/" + name, content, error))
            std::abort();
    };
    file("m.dat", "3\r\nOne,1,a\r\nTwo\t2,b\r\nThree , 3 , c\r\n");
    file("a.map", "HREF=\"#T\" COORDS=\"1,2,3,4\" HINT=\"h\"\r\nhref=\"x.exe\" coords=\"5 6 7 8\"\r\n");
    // The files the form fixture of the tests names (corpus seeds are made from it).
    file("months.dat", "3\r\nJanuary,1,31\r\nFebruary,2,28\r\nJuly,7,31\r\n");
    file("stations.dat", "2\r\nMadrid\tweather.dat\r\nOslo , oslo.dat\r\n");
    file("loop.map", "<area HREF=\"#Results\" COORDS=\"10,20,110,80\" HINT=\"r\">\r\n");
    return dir;
}

// One input runs inside the working directory (documents name their lookup files and pictures
// relative to it); the caller's directory is restored afterwards, so that libFuzzer's relative
// corpus and dictionary paths keep their meaning.
class InWorkDir {
public:
    InWorkDir() {
        std::error_code ec;
        previous_ = std::filesystem::current_path(ec);
        std::filesystem::current_path(WorkDir(), ec);
        if (ec)
            std::abort();
    }
    ~InWorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    InWorkDir(const InWorkDir&) = delete;
    InWorkDir& operator=(const InWorkDir&) = delete;

private:
    std::filesystem::path previous_;
};

std::size_t LineCount(const std::string& file) {
    std::vector<std::string> lines;
    int error = 0;
    ReadFileLines(file, lines, error);
    return lines.size();
}

} // namespace

// A crash happens inside the working directory, where libFuzzer would write the crash input
// unless told where: the artifact paths are made absolute in the caller's directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> owned;
    static std::vector<char*> args;
    const std::string cwd = std::filesystem::current_path().string() + "/";
    bool placed = false;
    owned.assign(*argv, *argv + *argc);
    for (std::string& a : owned) {
        for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            if (a.rfind(flag, 0) == 0) {
                placed = true;
                if (a.size() == flag.size() || a[flag.size()] != '/')
                    a.insert(flag.size(), cwd);
            }
        }
    }
    if (!placed)
        owned.push_back("-artifact_prefix=" + cwd);
    args.clear();
    for (std::string& a : owned)
        args.push_back(a.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(owned.size());
    *argv = args.data();
    return 0;
}

/// Text measures that depend on the font and the text, as real ones do.
class FuzzMetrics : public TTextMetrics {
public:
    int TextWidth(const TFontSlot& font, std::string_view text) const override {
        return static_cast<int>(text.size()) * (font.Size % 7 + 3) + (font.Style.Bold ? 1 : 0);
    }
    int TextHeight(const TFontSlot& font, std::string_view) const override { return font.Size % 40 + 2; }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const InWorkDir inWorkDir;
    if (size < 1 || size > 1 << 16)
        return 0;
    const bool encoded = data[0] & 1;
    const int unitSystem = (data[0] & 2) ? 2 : 1;
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string name = encoded ? "doc.qvx" : "doc.qvd";
    std::string error;
    if (!WriteFileAtomically(name, content, error))
        std::abort();
    const std::size_t lines = LineCount(name);

    FuzzPictures pictures;
    TFormDocument doc;
    ReadOptions ro;
    ro.Pictures = &pictures;
    ro.UnitSystem = unitSystem;
    const ReadResult r = ReadFormDocument(name, doc, ro);

    // Whatever the writer writes reads back: written to first, read again without error and written
    // to second, the two files hold the same bytes.
    const std::string ext = encoded ? ".qvx" : ".qvd";
    const auto writeReadWrite = [&](TFormDocument& from) {
        if (!WriteDeck(from, "first" + ext).DeckWritten)
            std::abort();
        TFormDocument again;
        const ReadResult back = ReadFormDocument("first" + ext, again, ro);
        if (back.InputError != 0 || back.OpenFailed)
            std::abort();
        if (!WriteDeck(again, "second" + ext).DeckWritten)
            std::abort();
        std::string first, second, readError;
        if (!ReadWholeFile("first" + ext, first, readError) ||
            !ReadWholeFile("second" + ext, second, readError) || first != second)
            std::abort();
    };

    if (r.InputError == 0 && !r.OpenFailed) {
        // Laying out any document works, and hiding then showing a group puts every box back.
        const FuzzMetrics metrics;
        const TFormLayout layout = LayoutForm(doc, r.InitialChanges, metrics, TLayoutOptions{});
        if (layout.Elements.size() != doc.Elements.size())
            std::abort();
        int groupsTried = 0;
        for (std::size_t e = 0; e < doc.Elements.size() && groupsTried < 50; ++e) {
            if (!doc.Elements[e].IsGroupLike())
                continue;
            ++groupsTried;
            TFormLayout moved = layout;
            ApplyGroupChange(moved, doc, GroupChange{static_cast<int>(e), false});
            ApplyGroupChange(moved, doc, GroupChange{static_cast<int>(e), true});
            if (moved.Elements != layout.Elements || moved.ScrollRange != layout.ScrollRange)
                std::abort();
        }

        TFormDocument unchanged = doc;
        writeReadWrite(unchanged);

        for (std::size_t e = 0; e < doc.Elements.size(); ++e) {
            TFormElement& el = doc.Elements[e];
            if (el.Frame && !el.Frame->Buttons.empty()) {
                if (el.Kind == ElementKind::CheckBoxBlock)
                    CheckBoxClicked(doc, static_cast<int>(e), 0, !el.Frame->Buttons[0].Checked, el.Page);
                else
                    RadioButtonClicked(doc, static_cast<int>(e), 0, el.Page);
            }
            if (el.Field && el.Field->Numeric && (e % 2) == 0) {
                el.Field->Text = "1.5";
                el.Field->Modified = true;
            }
            if (el.List && !el.List->Items.empty())
                el.List->SelectedIndex = static_cast<int>(el.List->Items.size()) - 1;
        }
        doc.ConvertUnits(unitSystem, 3 - unitSystem);
        CheckAssigns(doc);
        const WriteResult w = WriteDeck(doc, name);
        if (w.DeckWritten && LineCount(name) != lines)
            std::abort();
        const WriteResult w2 = WriteDeck(doc, "copy.qvx");
        if (w2.DeckWritten && LineCount("copy.qvx") != lines)
            std::abort();

        // What was written after the clicks and edits is a document like any other.
        if (w.DeckWritten) {
            TFormDocument edited;
            const ReadResult back = ReadFormDocument(name, edited, ro);
            if (back.InputError != 0 || back.OpenFailed)
                std::abort();
            writeReadWrite(edited);
        }
    }

    for (const std::string& l : SplitLines(content)) {
        const TFormEncoding enc = DefaultFormEncoding();
        const std::string e = EncodeLine(l, enc);
        if (e.find_first_of("\r\n") != std::string::npos || DecodeLine(e, enc) != l)
            std::abort();
    }
    ScanDeckConstantsOf(name, unitSystem);
    return 0;
}

// Writes the encoded copy of a form document: encodeform INPUT.QVD OUTPUT.QVX. The document is read
// and written by the form library as File > Save as does, so the copy opens in the form window as it
// would after a save; a document that does not read stops the tool with the reader's messages.
#include "formreader.h"
#include "formwriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: encodeform INPUT.QVD OUTPUT.QVX\n");
        return 2;
    }
    const fs::path input = fs::absolute(argv[1]);
    const fs::path output = fs::absolute(argv[2]);
    // Pictures, image maps and lookup files are named relative to the document's directory.
    std::error_code ec;
    fs::current_path(input.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "encodeform: %s: %s\n", input.parent_path().c_str(), ec.message().c_str());
        return 1;
    }
    bramoli::TFormDocument doc;
    const bramoli::ReadResult read = bramoli::ReadFormDocument(input.string(), doc, {});
    for (const bramoli::FormMessage& m : read.Messages)
        std::fprintf(stderr, "encodeform: %s\n", m.Text.c_str());
    if (read.OpenFailed || read.InputError != 0)
        return 1;
    const bramoli::WriteResult written = bramoli::WriteDeck(doc, output.string());
    for (const bramoli::FormMessage& m : written.Messages)
        std::fprintf(stderr, "encodeform: %s\n", m.Text.c_str());
    return written.DeckWritten ? 0 : 1;
}

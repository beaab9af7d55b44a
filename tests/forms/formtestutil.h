// Helpers of the form tests: temporary directories, byte-exact files, fixtures and a picture double.
#pragma once

#include "pictureinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace formtest {

inline std::string DataDir() {
    if (const char* d = std::getenv("BRAMOLI_TEST_DATA"))
        return std::string(d) + "/forms";
    return std::string(BRAMOLI_TEST_DATA_DIR) + "/forms";
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

/// A fresh directory, removed with its content at the end; it is the working directory meanwhile.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bramoli-forms-XXXXXX").string();
        Path = mkdtemp(tmpl.data());
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::current_path(Previous, ec);
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return Path + "/" + name; }
    /// Copies the form fixtures (document, lookup and image-map files) here.
    void CopyFixtures() const {
        for (const auto& e : std::filesystem::directory_iterator(DataDir()))
            if (e.is_regular_file() && e.path().filename() != ".gitattributes")
                std::filesystem::copy_file(e.path(), Path + "/" + e.path().filename().string());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(Path))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    std::string Path;

private:
    std::filesystem::path Previous;
};

/// Pictures that exist by name, with fixed sizes; a text picture is 7 pixels per character + 14 wide
/// and 21 high.
class FixedPictures : public bramoli::TPictureInfo {
public:
    std::map<std::string, bramoli::PictureSize> Files{
        {"plant.bmp", {320, 200}}, {"panel.bmp", {64, 48}}, {"loop.bmp", {240, 100}}};
    bool PictureExists(const std::string& f) const override { return Files.count(f) > 0; }
    bramoli::PictureSize BitmapSize(const std::string& f) const override {
        auto it = Files.find(f);
        return it == Files.end() ? bramoli::PictureSize{} : it->second;
    }
    bramoli::PictureSize TextPictureSize(const std::string& t) const override {
        return {static_cast<int>(t.size()) * 7 + 14, 21};
    }
};

} // namespace formtest

#include "formreader.h"

namespace formtest {

/// Reads a document of the given lines (written with CR LF under name in the current directory).
struct ReadDoc {
    explicit ReadDoc(const std::vector<std::string>& lines, const std::string& name = "T.DCK",
                     int unitSystem = 1) {
        WriteBytes(name, CrLf(lines));
        bramoli::ReadOptions o;
        o.Pictures = &Pictures;
        o.UnitSystem = unitSystem;
        Result = bramoli::ReadFormDocument(name, Doc, o);
    }
    /// The text of the first message, "" when there was none.
    std::string Message() const { return Result.Messages.empty() ? std::string() : Result.Messages[0].Text; }
    const bramoli::TFormElement& El(std::size_t i) const { return Doc.Elements.at(i); }
    FixedPictures Pictures;
    bramoli::TFormDocument Doc;
    bramoli::ReadResult Result;
};

} // namespace formtest

// Reading a form document (plain or encoded) line by line into a TFormDocument: pages, elements in
// file order, groups and blocks with their states. Geometry is left to the form window.
#pragma once

#include "formdocument.h"
#include "formencoding.h"
#include "formmessage.h"
#include "groupstates.h"
#include "pictureinfo.h"

#include <functional>
#include <string>
#include <vector>

namespace bramoli {

struct ReadOptions {
    /// The unit system the value fields show (1 primary, 2 secondary).
    int UnitSystem = PrimaryUnits;
    TFormEncoding Encoding = DefaultFormEncoding();
    /// Picture existence and sizes; none takes them from the file system (TFilePictureInfo).
    const TPictureInfo* Pictures = nullptr;
    /// Called with the line number of every line read ("Reading line " + n).
    std::function<void(int)> Progress;
    /// Called for every message as it is raised (the window shows it in its box).
    std::function<void(const FormMessage&)> Message;
};

struct ReadResult {
    /// 0 when the reading succeeded, 100 when it stopped.
    int InputError = 0;
    /// The file could not be opened: the document has no elements and the caller's error flag keeps
    /// its value (InputError is 0 here).
    bool OpenFailed = false;
    /// Every message raised, in order.
    std::vector<FormMessage> Messages;
    /// The line to select on the Source page after a picture, image or image-map error; 0 none.
    int SelectLine = 0;
    /// The groups and blocks hidden when the reading ends (SetInitialStates), in file order.
    std::vector<GroupChange> InitialChanges;
    /// The files named by the document's assignment lines ("***." substituted).
    std::vector<std::string> AssignedOutputFiles;
};

/// Reads the document fileName (surrounding double quotes removed to open it; decoded when
/// IsEncodedFormDocument) into doc, which is emptied first and gets FileName := fileName. A .QVD file
/// without the marker line in its first 5 lines raises the information and is read anyway.
ReadResult ReadFormDocument(const std::string& fileName, TFormDocument& doc, const ReadOptions& options);

} // namespace bramoli

/*
 * Converts between a TTable and the bytes of a table file, and finds the deck a table names.
 * EncodeTableFile checks the table's shape and text lengths, then writes the header, run deck
 * names, variable records with their values and the end mark into one zero-filled buffer.
 * DecodeTableFile checks every count and length against the buffer's size before it allocates
 * anything, builds a separate TTable, and moves it into the caller's table only at the end,
 * carrying the caller's window state over. ReadTableFile and WriteTableFile add whole-file reading
 * and atomic writing around these. FindTableDeck tries the stored deck name and then MovedDeckName
 * through a scan callback such as the one DeckScanFor returns.
 */
#include "tablefile.h"

#include "binfields.h"
#include "paths.h"
#include "realcodec.h"
#include "textio.h"

#include <cstring>

namespace bramoli {

namespace {

// Offsets within the file header.
constexpr std::size_t OffColumnCount = 256;
constexpr std::size_t OffRowCount = 260;
constexpr std::size_t OffGeometry = 264;
// The six 16-bit geometry fields must end exactly where the header does: 256 + 4 + 4 + 12 = 276.
static_assert(OffGeometry + 12 == TableFileHeaderSize);

// Offsets within a variable record. Offset 2 is a 16-bit 0 and the slots not named here are reserved;
// all of them are kept in the record's bytes.
constexpr std::size_t VarColumn = 0;
constexpr std::size_t VarName = 6;
constexpr std::size_t VarFormatStyle = 44;
constexpr std::size_t VarDigits = 46;
// The name is a length byte at offset 6 followed by its characters, so the field ends before
// offset 37 and stays clear of the format byte at 44.
static_assert(VarName + 1 + TableVariableNameMax == 37);

/// Rows are run count + 1: the run deck names have one spare entry, and the values an element 0.
constexpr int MaxRows = TableMaxRuns + 1;
/// Column numbers are 16-bit: the grid's run number column and at most 32767 variables.
constexpr int MaxColumns = TableMaxVariables + 1;

std::string Damaged(const std::string& fileName, const std::string& what) {
    return "The table file " + fileName + " is damaged: " + what + ".";
}

// All N raw bytes are kept, including those past the text, so EncodeText can restore the field
// byte for byte and rewrite only the text part with PutString.
template <std::size_t N> void DecodeText(const uint8_t* p, TStoredText<N>& t) {
    std::memcpy(t.Bytes.data(), p, N);
    t.Text = GetString(p, N - 1);
}

template <std::size_t N> void EncodeText(const TStoredText<N>& t, uint8_t* p) {
    std::memcpy(p, t.Bytes.data(), N);
    PutString(p, t.Text, N - 1);
}

// If decoding and re-encoding the stored element 0 gives the bytes now being written, the table
// still holds the value that was read. The original 10 bytes are then written, which keeps any
// bytes the round trip would change.
void EncodeValue(const TTableVariable& v, std::size_t k, uint8_t* p) {
    EncodeExtended(v.Values[k], p);
    if (k != 0)
        return;
    // Element 0 goes back as it was read unless the table has put another value there.
    uint8_t asRead[TableValueSize];
    EncodeExtended(DecodeExtended(v.Element0.data()), asRead);
    if (std::memcmp(asRead, p, TableValueSize) == 0)
        std::memcpy(p, v.Element0.data(), TableValueSize);
}

} // namespace

// out is cleared first, so every refusal below leaves it empty. The buffer is sized and filled
// only after all checks pass.
TableFileStatus EncodeTableFile(const TTable& table, std::string& out) {
    out.clear();
    const auto invalid = [](const std::string& what) {
        return TableFileStatus{TableFileError::Invalid, what};
    };
    // After this check, RunDeckNames and each variable's Values have exactly RunCount + 1 entries,
    // so the loops below write exactly the space reserved for them.
    if (!TableShapeOk(table))
        return invalid("The table cannot be saved: it must have 0 to " + std::to_string(TableMaxRuns) +
                       " runs, at most " + std::to_string(TableMaxVariables) +
                       " variables, and a value and a run deck name for each run.");
    // A text too long for its field is refused, not shortened, so the written file never disagrees
    // with the table.
    if (table.DeckName.Text.size() > TableDeckNameMax)
        return invalid("The deck name " + table.DeckName.Text + " is longer than the " +
                       std::to_string(TableDeckNameMax) + " characters a table file can hold.");
    for (const auto& name : table.RunDeckNames) {
        if (name.Text.size() > TableRunDeckNameMax)
            return invalid("The run deck name " + name.Text + " is longer than the " +
                           std::to_string(TableRunDeckNameMax) + " characters a table file can hold.");
    }
    for (const TTableVariable& v : table.Variables) {
        if (v.Name.size() > TableVariableNameMax)
            return invalid("The variable name " + v.Name + " is longer than the " +
                           std::to_string(TableVariableNameMax) + " characters a table file can hold.");
    }

    // For example, 3 runs and 2 variables give rows 4, variableSize 60 + 4 * 10 = 100, and a file
    // of 276 + 4 * 97 + 2 * 100 + 2 = 866 bytes.
    const std::size_t rows = static_cast<std::size_t>(table.RunCount) + 1;
    const std::size_t variableSize = TableVariableRecordSize + rows * TableValueSize;
    out.assign(TableFileHeaderSize + rows * TableRunDeckNameSize + table.Variables.size() * variableSize + 2,
               '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    EncodeText(table.DeckName, p);
    // The column count includes the grid's run number column, hence variables + 1.
    Put32(p + OffColumnCount, static_cast<int32_t>(table.Variables.size() + 1));
    Put32(p + OffRowCount, static_cast<int32_t>(rows));
    const TTableGeometry& g = table.Geometry;
    const int16_t geometry[6] = {g.OriginX, g.OriginY, g.Left, g.Top, g.Right, g.Bottom};
    for (int i = 0; i < 6; ++i)
        Put16(p + OffGeometry + 2 * i, geometry[i]);
    std::size_t pos = TableFileHeaderSize;
    for (const auto& name : table.RunDeckNames) {
        EncodeText(name, p + pos);
        pos += TableRunDeckNameSize;
    }
    for (const TTableVariable& v : table.Variables) {
        uint8_t* r = p + pos;
        // The stored record is copied first so that the reserved slots and the 0 at offset 2
        // return unchanged. Only the named fields are then overwritten.
        std::memcpy(r, v.Record.data(), TableVariableRecordSize);
        Put16(r + VarColumn, v.Column);
        PutString(r + VarName, v.Name, TableVariableNameMax);
        r[VarFormatStyle] = v.FormatStyle;
        Put16(r + VarDigits, v.Digits);
        pos += TableVariableRecordSize;
        for (std::size_t k = 0; k < rows; ++k, pos += TableValueSize)
            EncodeValue(v, k, p + pos);
    }
    Put16(p + pos, 0);
    return {};
}

// Every later offset is checked against size before it is read, so a truncated or oversized count
// fails with a message and never reads past bytes.
TableFileStatus DecodeTableFile(std::string_view bytes, const std::string& fileName, TTable& table) {
    const auto damaged = [&](const std::string& what) {
        return TableFileStatus{TableFileError::Damaged, Damaged(fileName, what)};
    };
    const uint64_t size = bytes.size();
    if (size == 0)
        return {TableFileError::Damaged, "The table file " + fileName + " is empty."};
    if (size < TableFileHeaderSize)
        return damaged("it has " + std::to_string(size) + " bytes, fewer than the " +
                       std::to_string(TableFileHeaderSize) + " of its deck name, counts and window position");
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // The counts are signed, so a negative value falls under the "< 1" tests.
    const int32_t columns = Get32(p + OffColumnCount);
    const int32_t rows = Get32(p + OffRowCount);
    if (columns < 1 || columns > MaxColumns)
        return damaged("its column count " + std::to_string(columns) + " is not between 1 and " +
                       std::to_string(MaxColumns));
    if (rows < 1 || rows > MaxRows)
        return damaged("its row count " + std::to_string(rows) + " is not between 1 and " +
                       std::to_string(MaxRows));
    const auto rowCount = static_cast<uint64_t>(rows);
    const auto variableCount = static_cast<uint64_t>(columns) - 1;
    uint64_t pos = TableFileHeaderSize;

    const uint64_t namesSize = rowCount * TableRunDeckNameSize;
    // size is at least the header size here, so size - pos cannot wrap.
    if (size - pos < namesSize)
        return damaged("it ends within the run deck names (" + std::to_string(rows) + " names need " +
                       std::to_string(namesSize) + " bytes, " + std::to_string(size - pos) + " follow)");
    const uint64_t variableSize = TableVariableRecordSize + rowCount * TableValueSize;
    // Both factors are below 2^32, so the product cannot overflow.
    const uint64_t variablesSize = variableCount * variableSize;
    // The names check above guarantees that size - pos - namesSize does not wrap.
    if (size - pos - namesSize < variablesSize)
        return damaged("it ends within the variables (" + std::to_string(variableCount) + " variables of " +
                       std::to_string(rows) + " values need " + std::to_string(variablesSize) + " bytes, " +
                       std::to_string(size - pos - namesSize) + " follow)");
    const uint64_t end = pos + namesSize + variablesSize;
    // The file must end exactly with the 16-bit 0. Missing, nonzero or trailing bytes each give
    // their own message.
    if (size - end < 2)
        return damaged("the end mark is missing");
    if (Get16(p + end) != 0)
        return damaged("the end mark is " + std::to_string(Get16(p + end)) + " instead of 0");
    if (size - end > 2)
        return damaged(std::to_string(size - end - 2) + " bytes follow the end mark");

    TTable result;
    DecodeText(p, result.DeckName);
    TTableGeometry& g = result.Geometry;
    int16_t* geometry[6] = {&g.OriginX, &g.OriginY, &g.Left, &g.Top, &g.Right, &g.Bottom};
    for (int i = 0; i < 6; ++i)
        *geometry[i] = Get16(p + OffGeometry + 2 * i);
    result.RunCount = rows - 1;
    result.RunDeckNames.resize(rowCount);
    for (uint64_t r = 0; r < rowCount; ++r, pos += TableRunDeckNameSize) {
        // The first byte of a short text is its length; a larger length would describe characters
        // beyond the 97-byte field.
        if (p[pos] > TableRunDeckNameMax)
            return damaged("the run deck name of row " + std::to_string(r + 1) + " has " +
                           std::to_string(p[pos]) + " characters, more than the " +
                           std::to_string(TableRunDeckNameMax) + " of its field");
        DecodeText(p + pos, result.RunDeckNames[r]);
    }
    // These resizes are bounded by counts already proven to fit in the file, so a damaged count
    // cannot cause a huge allocation.
    result.Variables.resize(variableCount);
    for (uint64_t k = 0; k < variableCount; ++k) {
        TTableVariable& v = result.Variables[k];
        const uint8_t* r = p + pos;
        if (r[VarName] > TableVariableNameMax)
            return damaged("the name of variable " + std::to_string(k + 1) + " has " +
                           std::to_string(r[VarName]) + " characters, more than the " +
                           std::to_string(TableVariableNameMax) + " of its field");
        std::memcpy(v.Record.data(), r, TableVariableRecordSize);
        v.Column = Get16(r + VarColumn);
        v.Name = GetString(r + VarName, TableVariableNameMax);
        v.FormatStyle = r[VarFormatStyle];
        v.Digits = Get16(r + VarDigits);
        pos += TableVariableRecordSize;
        // The raw bytes of element 0 are kept for EncodeValue, which writes them back when the
        // value is unchanged.
        std::memcpy(v.Element0.data(), p + pos, TableValueSize);
        v.Values.resize(rowCount);
        for (uint64_t e = 0; e < rowCount; ++e, pos += TableValueSize)
            v.Values[e] = DecodeExtended(p + pos);
    }

    // The window state belongs to the caller.
    result.FileName = std::move(table.FileName);
    // FileName was moved out of table and back in through result, so all four window fields end up
    // as the caller had them.
    result.Changed = table.Changed;
    result.AlterFirstRun = table.AlterFirstRun;
    result.AlterLastRun = table.AlterLastRun;
    table = std::move(result);
    return {};
}

// The file is decoded into a local table, so a failure leaves table as it was. The window state is
// set only after success.
TableFileStatus ReadTableFile(const std::string& path, TTable& table) {
    std::string bytes, error;
    if (!ReadWholeFile(path, bytes, error))
        return {TableFileError::Unreadable, error};
    TTable read;
    TableFileStatus status = DecodeTableFile(bytes, path, read);
    if (!status.Ok())
        return status;
    read.FileName = path;
    read.Changed = false;
    read.AlterFirstRun = 1;
    read.AlterLastRun = read.RunCount;
    table = std::move(read);
    return {};
}

// Encoding happens before any file is touched, so an Invalid table never reaches
// WriteFileAtomically.
TableFileStatus WriteTableFile(const std::string& path, const TTable& table) {
    std::string bytes;
    TableFileStatus status = EncodeTableFile(table, bytes);
    if (!status.Ok())
        return status;
    std::string error;
    if (!WriteFileAtomically(path, bytes, error))
        return {TableFileError::WriteFailed, error};
    return {};
}

// A dot before nameStart belongs to a directory, so the deck then has no extension. substr(dot, 4)
// keeps the dot and at most three characters.
std::string MovedDeckName(const std::string& tableFile, const std::string& deck) {
    const std::size_t nameStart = FileNameStart(deck);
    const auto dot = deck.rfind('.');
    const std::string extension =
        dot == std::string::npos || dot < nameStart ? std::string() : deck.substr(dot, 4);
    return UpToFirstDot(tableFile) + extension;
}

std::string DeckNotFoundMessage(const std::string& deck) {
    return "File " + deck + " which is used by this table was not found.";
}

// found.Message is set only when both names fail, and then it names the second name tried. An
// empty deck name is not joined to the directory.
TTableDeck FindTableDeck(const std::string& tableFile, const std::string& deck, const TDeckScan& scan) {
    TTableDeck found;
    // A deck named without a directory belongs to the table's directory, not the working directory.
    found.Deck = deck.empty() || IsAbsolutePath(deck) ? deck : JoinPath(DirPart(tableFile), deck);
    found.Constants = scan(found.Deck);
    if (found.Constants)
        return found;
    found.Deck = MovedDeckName(tableFile, deck);
    found.Constants = scan(found.Deck);
    if (!found.Constants)
        found.Message = DeckNotFoundMessage(found.Deck);
    return found;
}

// The unit system is captured by value, so the returned scan keeps the setting it was made with.
TDeckScan DeckScanFor(int unitSystem) {
    return
        [unitSystem](const std::string& deck) { return ScanDeckConstantsOf(ResolveCase(deck), unitSystem); };
}

} // namespace bramoli

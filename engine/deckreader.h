// Reads the lines of a deck into a DeckModel. Keywords and names are compared upper-cased; lines
// starting with "*" are comments; every problem becomes a diagnostic with its line and the reading
// goes on, so one run reports all the errors of a deck.
#pragma once

#include "deckmodel.h"
#include "decktext.h"
#include "diagnostics.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace zephor {

class DeckReader {
public:
    DeckReader(const DeckText& text, Diagnostics& diagnostics) : text_(text), diag_(diagnostics) {}

    DeckModel Read();

private:
    struct Block {
        bool open = false;
        bool constants = false;
        int line = 0;
        long long declared = -1; // -1: count missing or bad, the block runs while statements follow
        long long found = 0;
    };

    void ReadLine(int number, std::string_view line);
    void ReadKeywordLine(int number, const std::string& keyword, std::string_view rest);
    void ReadBlockHeader(int number, bool constants, std::string_view rest);
    void ReadStatement(int number, std::string_view line);
    void ReadSimulation(int number, std::string_view rest);
    void ReadAssign(int number, std::string_view rest);
    void ReadPrint(int number, std::string_view rest);
    void CloseBlock(int number);
    std::unique_ptr<ExprNode> ParseExpression(int number, std::string_view text, const std::string& what);

    static bool IsKeyword(const std::string& word);

    const DeckText& text_;
    Diagnostics& diag_;
    DeckModel model_;
    Block block_;
    bool ended_ = false;
    bool warnedAfterEnd_ = false;
    std::unordered_map<long long, int> assignedUnits_; // unit -> line of its ASSIGN
    std::vector<std::string> unknownWordsWarned_;
};

} // namespace zephor

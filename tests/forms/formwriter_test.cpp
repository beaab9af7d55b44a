/*
 * Tests WriteDeck, which writes a TFormDocument back as a deck. Lines are copied from the
 * document's source file, value lines are rebuilt, and groups are switched on or off with "*|#"
 * prefixes. Most tests read a deck with ReadDoc or Fixture, change fields, lists or file inputs,
 * or click through CheckBoxClicked and RadioButtonClicked, and then compare the written bytes.
 * Writing over the source first copies it to a backup named by BackupFileName. Failures leave the
 * target, the old backup, the working directory and the change state as they were. Also covered
 * are encoded .QVX output, CheckAssigns and change tracking through DCKChanged and ClearModify.
 */
#include "formtestutil.h"

#include "formwriter.h"
#include "groupstates.h"
#include "textio.h"
#include "tinyfs.h"

#include <sys/stat.h>

using namespace bramoli;
using namespace formtest;

namespace {

// Reads PLANT.QVD, keeping its bytes in original for comparison. Read can be called again to load
// a written file into the same doc.
struct Fixture {
    Fixture() {
        dir.CopyFixtures();
        original = ReadBytes(dir.File("PLANT.QVD"));
        Read(dir.File("PLANT.QVD"));
    }
    void Read(const std::string& name, int unitSystem = 1) {
        ReadOptions o;
        o.Pictures = &pictures;
        o.UnitSystem = unitSystem;
        result = ReadFormDocument(name, doc, o);
        // An ASSERT in a void helper only leaves Read, so the test body goes on after a failed
        // read.
        ASSERT_EQ(result.InputError, 0) << (result.Messages.empty() ? "" : result.Messages[0].Text);
    }
    // Lines come without their CR LF. The tests index them with a 1-based line number minus 1.
    std::vector<std::string> OriginalLines() const { return SplitLines(original); }
    TFormElement& El(std::size_t i) { return doc.Elements.at(i); }
    TempDir dir;
    FixedPictures pictures;
    TFormDocument doc;
    ReadResult result;
    std::string original;
};

// Prefixes "*|#" to the lines from and to inclusive, both 1-based: Disabled(v, 23, 27) changes
// v[22] to v[26].
std::vector<std::string> Disabled(std::vector<std::string> lines, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i <= to; ++i)
        lines[i - 1] = "*|#" + lines[i - 1];
    return lines;
}

} // namespace

TEST(FormWriter, fixture_writtenBackByteForByte) {
    Fixture f;
    const auto r = WriteDeck(f.doc, f.dir.File("PLANT.QVD"));
    ASSERT_TRUE(r.DeckWritten) << (r.Messages.empty() ? "" : r.Messages[0].Text);
    EXPECT_TRUE(r.Messages.empty());
    // Writing over the source gives the same bytes, and the backup PLANT.BAK holds the file as it
    // was before the write.
    EXPECT_EQ(ReadBytes(f.dir.File("PLANT.QVD")), f.original);
    EXPECT_EQ(ReadBytes(f.dir.File("PLANT.BAK")), f.original);
    // After a successful write, FileName follows the target.
    EXPECT_EQ(f.doc.FileName, f.dir.File("PLANT.QVD"));

    // Another target: the same bytes, no backup of it.
    ASSERT_TRUE(WriteDeck(f.doc, f.dir.File("COPY.QVD")).DeckWritten);
    EXPECT_EQ(ReadBytes(f.dir.File("COPY.QVD")), f.original);
    EXPECT_FALSE(std::filesystem::exists(f.dir.File("COPY.BAK")));
    EXPECT_EQ(f.doc.FileName, f.dir.File("COPY.QVD"));
}

TEST(FormWriter, fixture_changedValuesHiddenGroupsAndMovedRadioMark) {
    Fixture f;
    // Field changes are marked Modified so they count as changes to the deck.
    f.El(2).Field->Text = "Jane Doe"; // Operator
    f.El(2).Field->Modified = true;
    f.El(3).Field->Text = "30.5"; // AREA
    f.El(3).Field->Modified = true;
    f.El(5).List->SelectedIndex = 1;  // February: the hidden DAYS follows
    f.El(18).List->SelectedIndex = 2; // Oslo
    f.El(14).FileField->FileName = "\"new sched.dat\"";
    f.El(14).FileField->Browsed = true;
    // The arguments here are the element, the button index within it and the new checked state.
    CheckBoxClicked(f.doc, 7, 0, false, 0); // hides TANK
    CheckBoxClicked(f.doc, 7, 1, false, 0); // shows AUX
    RadioButtonClicked(f.doc, 12, 0, 0);    // "Constant load" hides SCHED
    ASSERT_TRUE(f.doc.DCKChanged());

    ASSERT_TRUE(WriteDeck(f.doc, f.dir.File("PLANT.QVD")).DeckWritten);
    std::vector<std::string> want = f.OriginalLines();
    // The deck lines below are rebuilt in these forms. 30.5 becomes a 14-digit mantissa with
    // exponent, and index 1 is written as the 1-based month 2. DAYS follows February to 28, and
    // the Oslo item becomes its file and unit.
    want[8 - 1] = "*|*Operator|Jane Doe";
    want[10 - 1] = "AREA= 3.0500000000000E+01";
    want[14 - 1] = "MONTH= 2";
    want[16 - 1] = "DAYS= 28";
    want[44 - 1] = "ASSIGN oslo.dat 10";
    for (std::size_t i = 28; i <= 31; ++i) // AUX shown: the prefixes go
        want[i - 1] = want[i - 1].substr(3);
    want = Disabled(want, 23, 27); // TANK hidden, from its "*|[" line to its "*|]" line
    // The radio mark "//checked" moves to the clicked item.
    want[33 - 1] = "*|Constant load|_SCHED//checked";
    want[34 - 1] = "*|Weekday schedule|SCHED";
    want = Disabled(want, 36, 39);
    // The changed file name is written into the now disabled SCHED group.
    want[37 - 1] = "*|#ASSIGN \"new sched.dat\" 12";
    EXPECT_EQ(ReadBytes(f.dir.File("PLANT.QVD")), JoinLinesCrLf(want));
    EXPECT_EQ(ReadBytes(f.dir.File("PLANT.BAK")), f.original);
    // A successful write clears the change state.
    EXPECT_FALSE(f.doc.DCKChanged());

    // Read again, the form shows what was saved; showing TANK again removes the prefixes.
    f.Read(f.dir.File("PLANT.QVD"));
    EXPECT_FALSE(f.El(7).Frame->Buttons[0].Checked);
    EXPECT_FALSE(f.El(7).Frame->Buttons[1].Checked);
    EXPECT_FALSE(f.El(8).Frame->Visible);
    EXPECT_TRUE(f.El(10).Frame->Visible);
    EXPECT_TRUE(f.El(12).Frame->Buttons[0].Checked);
    EXPECT_EQ(f.El(3).Field->Text, "30.5");
    EXPECT_EQ(f.El(5).List->SelectedIndex, 1);
    CheckBoxClicked(f.doc, 7, 0, true, 0);
    ASSERT_TRUE(WriteDeck(f.doc, f.dir.File("PLANT.QVD")).DeckWritten);
    const auto lines = SplitLines(ReadBytes(f.dir.File("PLANT.QVD")));
    for (std::size_t i = 23; i <= 27; ++i)
        EXPECT_EQ(lines[i - 1], f.OriginalLines()[i - 1]);
}

TEST(FormWriter, fixture_encodedRoundTrip) {
    Fixture f;
    ASSERT_TRUE(WriteDeck(f.doc, f.dir.File("PLANT.QVX")).DeckWritten);
    const std::string encoded = ReadBytes(f.dir.File("PLANT.QVX"));
    const auto encodedLines = SplitLines(encoded);
    const auto plainLines = f.OriginalLines();
    ASSERT_EQ(encodedLines.size(), plainLines.size());
    const TFormEncoding enc = DefaultFormEncoding();
    for (std::size_t i = 0; i < plainLines.size(); ++i) {
        // Each line is encoded on its own and keeps its length, with no CR or LF inside. So the
        // line structure survives, and the plain marker text QUIVAR does not appear in the file.
        EXPECT_EQ(encodedLines[i], EncodeLine(plainLines[i], enc));
        EXPECT_EQ(encodedLines[i].size(), plainLines[i].size()); // text needs no escapes
        EXPECT_EQ(encodedLines[i].find_first_of("\r\n"), std::string::npos);
    }
    EXPECT_EQ(encoded.find("QUIVAR"), std::string::npos);

    // Reading the .QVX file decodes it to the same 21 elements and values.
    f.Read(f.dir.File("PLANT.QVX"));
    EXPECT_EQ(f.doc.Elements.size(), 21u);
    EXPECT_EQ(f.El(3).Field->Text, "25.4");
    EXPECT_FALSE(f.El(10).Frame->Visible);
    ASSERT_TRUE(WriteDeck(f.doc, f.dir.File("PLANT.QVX")).DeckWritten); // onto itself: via PLANT.BAK
    EXPECT_EQ(ReadBytes(f.dir.File("PLANT.QVX")), encoded);
    EXPECT_EQ(ReadBytes(f.dir.File("PLANT.BAK")), encoded);
    // The form of the output follows the target: written as .QVD, the same document gives the
    // original plain bytes.
    ASSERT_TRUE(WriteDeck(f.doc, f.dir.File("PLAIN.QVD")).DeckWritten);
    EXPECT_EQ(ReadBytes(f.dir.File("PLAIN.QVD")), f.original);
}

TEST(FormWriter, lineCopyRules) {
    TempDir dir;
    const std::string longComment = "* " + std::string(400, 'c') + "//checked";
    const std::string longHeading = "*|*" + std::string(300, 'h') + "|text";
    // The empty lines are written as "*". AREA=2 is rebuilt in the full exponent form, and "NEG =
    // 1" keeps the space before "=". The long comment and heading are copied as they are, even
    // with "//checked" in the comment. The heading's middle field is replaced while 42 stays.
    ReadDoc r({"*QUIVAR", "", "AREA=2", "", "*|Area|m|m|0|1|0|100|", "NEG = 1", "*|Neg|m|m|0|1|-1|1E3|",
               longComment, longHeading, "*|*Name|Old|42", "END"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    r.Doc.Elements[1].Field->Text = "-0.004";
    r.Doc.Elements[3].Field->Text = "New";
    ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
    EXPECT_EQ(ReadBytes("T.DCK"),
              CrLf({"*QUIVAR", "*", "AREA= 2.0000000000000E+00", "*", "*|Area|m|m|0|1|0|100|",
                    "NEG = -4.0000000000000E-03", "*|Neg|m|m|0|1|-1|1E3|", longComment, longHeading,
                    "*|*Name|New|42", "END"}));
}

TEST(FormWriter, unchangedValuesKeepTheirPrecision) {
    TempDir dir;
    ReadDoc r({"AREA=25.4", "*|Area|m|m|0|1|0|100|"});
    // The field shows 25 with no decimals, as the upper bound "100" has none.
    EXPECT_EQ(r.El(0).Field->Text, "25");
    ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
    // The text was not changed, so the value read, 25.4, is written rather than the rounded text.
    EXPECT_EQ(ReadBytes("T.DCK"), CrLf({"AREA= 2.5400000000000E+01", "*|Area|m|m|0|1|0|100|"}));
}

TEST(FormWriter, valueInSecondaryUnits) {
    TempDir dir;
    ReadDoc r({"T=20", "*|Temp|C|F|17.7778|1.8|0|1000.00|"}, "T.DCK", SecondaryUnits);
    // Shown in F: (20 + 17.7778) × 1.8 = 68.00004, shown as 68.00.
    EXPECT_EQ(r.El(0).Field->Text, "68.00");
    r.Doc.Elements[0].Field->Text = "68";
    r.Doc.Elements[0].Field->Modified = true;
    ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
    // Typed 68 goes back as 68 / 1.8 − 17.7778 = 19.9999777…, so the rounding of the offset stays
    // in the value.
    EXPECT_EQ(SplitLines(ReadBytes("T.DCK"))[0], "T= 1.9999977777778E+01");
}

TEST(FormWriter, unreadableValues_beepAndKeepData) {
    TempDir dir;
    ReadDoc r({"A= text", "*|A|m|m|0|1|0|10|", "B=5", "*|B|m|m|0|1|0|10|"});
    // B's text cannot be read as a number, so its value of 5 is written. A's deck text "text" is
    // copied unchanged, and the deck is still written.
    r.Doc.Elements[1].Field->Text = "5x";
    const auto w = WriteDeck(r.Doc, "T.DCK");
    ASSERT_TRUE(w.DeckWritten);
    ASSERT_EQ(w.Messages.size(), 2u);
    // The writer returns two messages, and the first only beeps.
    EXPECT_EQ(w.Messages[0].Kind, MessageKind::BeepOnly);
    EXPECT_EQ(ReadBytes("T.DCK"),
              CrLf({"A= text", "*|A|m|m|0|1|0|10|", "B= 5.0000000000000E+00", "*|B|m|m|0|1|0|10|"}));
}

TEST(FormWriter, dropdownValues_noMatchAndMissingLookupFile) {
    TempDir dir;
    WriteBytes("m.dat", CrLf({"2", "One,1,a", "Two,2,b"}));
    // M=7 is in no row, so the first row is chosen. The written value then comes from the column
    // named in the command: column 2 gives 1 and column 3 gives "a" for row One. M.DAT still finds
    // m.dat.
    ReadDoc r({"M=7", "*|<M|m.dat|1|2|0", "H=x", "*|<H|M.DAT|0|3|0"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    EXPECT_EQ(r.El(0).List->SelectedIndex, 0); // 7 is in no row: row 1
    ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
    EXPECT_EQ(ReadBytes("T.DCK"), CrLf({"M= 1", "*|<M|m.dat|1|2|0", "H= a", "*|<H|M.DAT|0|3|0"}));

    // Once the lookup file changes, "One" matches no row, so 0 is written for both elements.
    WriteBytes("m.dat", CrLf({"2", "Uno,1,a", "Dos,2,b"})); // the chosen text is in no row any more
    ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
    EXPECT_EQ(ReadBytes("T.DCK"), CrLf({"M= 0", "*|<M|m.dat|1|2|0", "H= 0", "*|<H|M.DAT|0|3|0"}));

    std::filesystem::remove("m.dat");
    // A missing lookup file is reported, but the deck is still written.
    const auto w = WriteDeck(r.Doc, "T.DCK");
    EXPECT_TRUE(w.DeckWritten);
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_EQ(w.Messages[0].Text, "File m.dat was not found");
    EXPECT_EQ(SplitLines(ReadBytes("T.DCK"))[0], "M= 0"); // the value it had
}

TEST(FormWriter, radioBlockInsideHiddenGroup_keepsTheRestOfTheGroupOff) {
    TempDir dir;
    // The checkbox hides G, and the click moves the radio mark to a, whose "_X" hides X. Every
    // line of G, the moved mark included, is then disabled, and X is disabled too. The comment
    // line mentioning "//checked" is left alone.
    ReadDoc r({"*|{C", "*|Use G|G", "*|}", "*|[G", "*|(R", "*|a|_X", "*|b|X//checked", "*|)", "V=1",
               "*|V|m|m|0|1|0|10|", "*|]", "*|[X", "*|*x", "*|]", "* a comment about //checked marks"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    CheckBoxClicked(r.Doc, 0, 0, false, 0);
    RadioButtonClicked(r.Doc, 2, 0, 0);
    ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
    EXPECT_EQ(ReadBytes("T.DCK"),
              CrLf({"*|{C", "*|Use G|G", "*|}", "*|#*|[G", "*|#*|(R", "*|#*|a|_X//checked", "*|#*|b|X",
                    "*|#*|)", "*|#V= 1.0000000000000E+00", "*|#*|V|m|m|0|1|0|10|", "*|#*|]", "*|#*|[X",
                    "*|#*|*x", "*|#*|]", "* a comment about //checked marks"}));
}

TEST(FormWriter, backupNameFromTheFirstDot) {
    // The backup name is cut at the first dot of the file name, not of the directory, and quotes
    // are dropped.
    EXPECT_EQ(BackupFileName("/sim/PLANT.V2.QVD"), "/sim/PLANT.BAK");
    EXPECT_EQ(BackupFileName("\"/a.b/plant.qvd\""), "/a.b/plant.BAK");
    TempDir dir;
    WriteBytes("PLANT.V2.QVD", CrLf({"*QUIVAR", "*|*Title"}));
    WriteBytes("PLANT.BAK", "older backup");
    ReadDoc r({"*QUIVAR", "*|*Title"}, "PLANT.V2.QVD");
    // Writing over PLANT.V2.QVD replaces the older PLANT.BAK with the document as it was before.
    ASSERT_TRUE(WriteDeck(r.Doc, "PLANT.V2.QVD").DeckWritten);
    EXPECT_EQ(ReadBytes("PLANT.BAK"), CrLf({"*QUIVAR", "*|*Title"}));
}

TEST(FormWriter, backupFailures_stopBeforeWriting) {
    TempDir dir;
    ReadDoc r({"*QUIVAR", "A=1", "*|A|m|m|0|1|0|10|"}, "P.QVD");
    r.Doc.Elements[0].Field->Text = "2";
    r.Doc.Elements[0].Field->Modified = true;
    // A directory that is not empty, standing where the backup goes, cannot be removed. So the
    // write stops with the document unchanged and still marked as changed.
    std::filesystem::create_directories("P.BAK/inside");
    auto w = WriteDeck(r.Doc, "P.QVD");
    EXPECT_FALSE(w.DeckWritten);
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_EQ(w.Messages[0].Text,
              "Error #21.  Could not erase P.BAK.  Please save with a different filename.  "
              "Cannot write P.BAK: Is a directory");
    EXPECT_EQ(ReadBytes("P.QVD"), CrLf({"*QUIVAR", "A=1", "*|A|m|m|0|1|0|10|"}));
    EXPECT_TRUE(r.Doc.DCKChanged());

    // A document that cannot be copied (here: no regular file) gives the copy message.
    std::filesystem::remove_all("P.BAK");
    // The copy takes the changed fields and points FileName at a FIFO, which cannot be copied as a
    // backup.
    TFormDocument fifoDoc = r.Doc;
    fifoDoc.FileName = dir.File("F.QVD");
    ASSERT_EQ(mkfifo("F.QVD", 0600), 0);
    w = WriteDeck(fifoDoc, fifoDoc.FileName);
    EXPECT_FALSE(w.DeckWritten);
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_EQ(w.Messages[0].Text, "Unable to rename " + dir.File("F.QVD") + " to " + dir.File("F.BAK") +
                                      ".  " + dir.File("F.QVD") + " is not a regular file");
}

TEST(FormWriter, fullDisk_keepsTheDocumentAndTheOldBackup) {
    // Skips the test when no small file system is available. It then works inside that file
    // system, while the TempDir restores the old working directory at the end.
    TINYFS_OR_SKIP(tiny, 64);
    TempDir unused; // restores the working directory afterwards
    std::filesystem::current_path(tiny.Dir());
    std::vector<std::string> lines{"*QUIVAR", "A=1", "*|A|m|m|0|1|0|10|"};
    for (int i = 0; i < 150; ++i)
        lines.push_back("* comment " + std::string(50, 'c')); // about 9 KB in all
    const std::string original = CrLf(lines);
    const std::string oldBackup = "older backup\r\n";
    int backupFailed = 0, targetFailed = 0;
    // Each amount leaves a different free space, so the full disk strikes either the backup or the
    // new document. Both must happen at least once over the five runs.
    for (const unsigned long long leave : {0ull, 4096ull, 8192ull, 12288ull, 16384ull}) {
        WriteBytes("P.BAK", oldBackup);
        ReadDoc r(lines, "P.QVD");
        ASSERT_EQ(r.Result.InputError, 0);
        r.Doc.Elements[0].Field->Text = "2";
        r.Doc.Elements[0].Field->Modified = true;
        tiny.Fill(leave);
        const WriteResult w = WriteDeck(r.Doc, "P.QVD");
        tiny.Unfill();
        ASSERT_FALSE(w.DeckWritten) << leave;
        EXPECT_EQ(ReadBytes("P.QVD"), original) << leave;
        EXPECT_TRUE(r.Doc.DCKChanged());
        // P.QVD and P.BAK, no temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tiny.Dir()), {}), 2) << leave;
        ASSERT_EQ(w.Messages.size(), 1u);
        // Either the new backup did not fit (the old one stays) or the document did not (the backup is the
        // document as it was before this save).
        if (ReadBytes("P.BAK") == oldBackup) {
            ++backupFailed;
            EXPECT_EQ(w.Messages[0].Text,
                      "Unable to rename P.QVD to P.BAK.  Cannot write P.BAK: No space left on device");
        } else {
            ++targetFailed;
            EXPECT_EQ(ReadBytes("P.BAK"), original);
            EXPECT_EQ(w.Messages[0].Text, "Error #28.  Cannot write P.QVD: No space left on device");
        }
    }
    EXPECT_GT(backupFailed, 0);
    EXPECT_GT(targetFailed, 0);
}

TEST(FormWriter, documentNamedLikeItsBackup_isNotDeleted) {
    TempDir dir;
    // The document and its backup have the same name. Writing over it must still leave the new
    // content rather than delete the file.
    ReadDoc r({"*QUIVAR", "A=1", "*|A|m|m|0|1|0|10|"}, "P.BAK");
    ASSERT_TRUE(WriteDeck(r.Doc, "P.BAK").DeckWritten);
    EXPECT_EQ(ReadBytes("P.BAK"), CrLf({"*QUIVAR", "A= 1.0000000000000E+00", "*|A|m|m|0|1|0|10|"}));
}

TEST(FormWriter, writeErrors_leaveTargetAndFormAsTheyWere) {
    TempDir dir;
    ReadDoc r({"*QUIVAR", "A=1", "*|A|m|m|0|1|0|10|"}, "P.QVD");
    r.Doc.Elements[0].Field->Text = "2";
    r.Doc.Elements[0].Field->Modified = true;
    // The directory does not exist. The message carries the system error, and FileName and the
    // change state stay as they were.
    auto w = WriteDeck(r.Doc, dir.File("no/such/P.QVD"));
    EXPECT_FALSE(w.DeckWritten);
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_EQ(w.Messages[0].Text,
              "Error #2.  Cannot write " + dir.File("no/such/P.QVD") + ": No such file or directory");
    EXPECT_EQ(r.Doc.FileName, "P.QVD");
    EXPECT_TRUE(r.Doc.DCKChanged());

    // A directory at the target path cannot be replaced. It stays, and no temporary file remains
    // beside it.
    std::filesystem::create_directories("OUT.QVD/x"); // a directory cannot be replaced by the file
    w = WriteDeck(r.Doc, "OUT.QVD");
    EXPECT_FALSE(w.DeckWritten);
    EXPECT_TRUE(std::filesystem::is_directory("OUT.QVD/x"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.QVD", "P.QVD"})); // no temporary file left

    std::filesystem::remove("P.QVD");
    // The writer reads the lines of the source file, so a removed source makes the write fail.
    w = WriteDeck(r.Doc, "COPY.QVD"); // the source is gone
    EXPECT_FALSE(w.DeckWritten);
    EXPECT_EQ(w.Messages[0].Text, "Error #2.  Cannot open P.QVD: No such file or directory");
}

TEST(FormWriter, checkAssigns_firstProblem) {
    Fixture f;
    // CheckAssigns returns the first problem only. Its message shows the file name without quotes
    // and asks whether to continue.
    auto p = CheckAssigns(f.doc);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->What, AssignProblem::Kind::MissingFile);
    EXPECT_EQ(p->Element, 14);
    EXPECT_EQ(p->Message.Text, "File weekday sched.dat for Schedule file was not found. Continue anyway?");
    EXPECT_EQ(p->Message.Kind, MessageKind::Warning);

    // Once that file exists, the next file input, element 20, is the first problem.
    WriteBytes("weekday sched.dat", "x");
    p = CheckAssigns(f.doc);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Element, 20); // the next file input
    f.El(20).FileField->FileName = "run.lst";
    EXPECT_FALSE(CheckAssigns(f.doc)); // listings are not checked

    // A name of two quotes counts as blank and gives a message saying calculations cannot go on.
    f.El(14).FileField->FileName = "\"\"";
    p = CheckAssigns(f.doc);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->What, AssignProblem::Kind::BlankName);
    EXPECT_EQ(p->Message.Text,
              "The name of the file for Schedule file is blank.  Calculations can not proceed.");
}

TEST(FormWriter, changeTracking) {
    Fixture f;
    EXPECT_FALSE(f.doc.DCKChanged());
    // A list counts as changed while SelectedIndex differs from SavedIndex. ClearModify copies the
    // index into SavedIndex.
    f.El(5).List->SelectedIndex = 3;
    EXPECT_TRUE(f.doc.DCKChanged());
    f.doc.ClearModify();
    EXPECT_FALSE(f.doc.DCKChanged());
    EXPECT_EQ(f.El(5).List->SavedIndex, 3);
    f.El(14).FileField->Browsed = true; // a cancelled file dialog counts too
    EXPECT_TRUE(f.doc.DCKChanged());
    f.doc.ClearModify();
    // A field not in use is ignored even when Modified is set.
    f.El(1).Field->InUse = false;
    f.El(1).Field->Modified = true;
    EXPECT_FALSE(f.doc.DCKChanged());
}

TEST(FormWriter, emptyLineBeforeDescribingCommand_readsBackAfterSave) {
    TempDir dir;
    // The empty line and the lone "*|#" line are both written as "*".
    ReadDoc r({"*QUIVAR", "AREA=2", "", "*|Area|m|m|0|1|0|100|", "*|#", "END"}, "P.QVD");
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    ASSERT_TRUE(WriteDeck(r.Doc, "P.QVD").DeckWritten);
    const std::string saved =
        CrLf({"*QUIVAR", "AREA= 2.0000000000000E+00", "*", "*|Area|m|m|0|1|0|100|", "*", "END"});
    EXPECT_EQ(ReadBytes("P.QVD"), saved);

    ReadOptions o;
    TFormDocument again;
    const ReadResult read = ReadFormDocument("P.QVD", again, o);
    ASSERT_EQ(read.InputError, 0) << (read.Messages.empty() ? "" : read.Messages[0].Text);
    ASSERT_EQ(again.Elements.size(), 1u);
    EXPECT_EQ(again.Elements[0].LineNumber, 2);
    ASSERT_TRUE(WriteDeck(again, "P.QVD").DeckWritten);
    EXPECT_EQ(ReadBytes("P.QVD"), saved);
}

// The lines of a group are switched off only when a check box or radio button hides it, or when its
// command line was disabled; being empty changes nothing in the deck.
TEST(FormWriter, groupLines_offOnlyWhenHiddenByARuleOrDisabled) {
    const struct {
        const char* Case;
        std::vector<std::string> Lines;
        std::vector<std::string> Written;
        bool Visible; // the last group
    } cases[] = {
        {"empty group", {"*|[E|Empty", "X=1", "*|]", "Y=2"}, {"*|[E|Empty", "X=1", "*|]", "Y=2"}, true},
        {"radio block without a mark, groups of engine lines",
         {"*|(R", "*|a|GA", "*|b|GB", "*|)", "*|[GA", "A=1", "*|]", "*|[GB", "B=1", "*|]"},
         {"*|(R", "*|a|GA", "*|b|GB//checked", "*|)", "*|[GA", "A=1", "*|]", "*|[GB", "B=1", "*|]"},
         true},
        {"disabled group that nothing names",
         {"*|#*|[D|Off", "*|#V= 1.0000000000000E+00", "*|#*|V|m|m|0|1|0|10|", "*|#*|]", "W=2"},
         {"*|#*|[D|Off", "*|#V= 1.0000000000000E+00", "*|#*|V|m|m|0|1|0|10|", "*|#*|]", "W=2"},
         false},
        {"disabled empty group that nothing names",
         {"*|#*|[D|Off", "*|#X=1", "*|#*|]"},
         {"*|#*|[D|Off", "*|#X=1", "*|#*|]"},
         false},
        {"empty group shown by its check box",
         {"*|{C", "*|Use E|E", "*|}", "*|[E", "X=1", "*|]"},
         {"*|{C", "*|Use E|E", "*|}", "*|[E", "X=1", "*|]"},
         true},
        {"disabled block that nothing names",
         {"*|#*|{B|Box", "*|#*|Show G|G", "*|#*|}", "*|[G", "*|*g", "*|]"},
         {"*|#*|{B|Box", "*|#*|Show G|G", "*|#*|}", "*|[G", "*|*g", "*|]"},
         true},
        {"empty group hidden by a check box",
         {"*|{C", "*|F without E|F|_E", "*|}", "*|[F", "*|*f", "*|]", "*|[E", "X=1", "*|]"},
         {"*|{C", "*|F without E|F|_E", "*|}", "*|[F", "*|*f", "*|]", "*|#*|[E", "*|#X=1", "*|#*|]"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TempDir dir;
        ReadDoc r(c.Lines);
        ASSERT_EQ(r.Result.InputError, 0) << r.Message();
        // Searched from the end, the last group element is found, which is the one Visible in each
        // case refers to.
        const auto last = std::find_if(r.Doc.Elements.rbegin(), r.Doc.Elements.rend(),
                                       [](const TFormElement& e) { return e.Kind == ElementKind::Group; });
        ASSERT_NE(last, r.Doc.Elements.rend());
        EXPECT_EQ(last->Frame->Visible, c.Visible);
        ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
        EXPECT_EQ(ReadBytes("T.DCK"), CrLf(c.Written));
    }
}

TEST(FormWriter, largestValues_writtenAsNumbersTheEngineReads) {
    const struct {
        const char* Deck;  // the value in the deck
        const char* Typed; // entered in the field, or nullptr
        const char* Written;
        const char* Shown; // after reading the written deck
    } cases[] = {
        {"1E+99", nullptr, "1E+99", "inf"},
        {"-1E99", nullptr, "-1E+99", "-inf"},
        {"5", "1e99", "1E+99", "inf"},
        {"5", "-1E+99", "-1E+99", "-inf"},
        {"9.99999999999999E+98", nullptr, "1E+99", "inf"}, // rounded to 14 digits it is 1e99
        {"9.9999999999999E+98", nullptr, "9.9999999999999E+98", "1.0000E+99"},
        {"-1E98", nullptr, "-1.0000000000000E+98", "-1.0000E+98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Deck);
        TempDir dir;
        ReadDoc r({std::string("X=") + c.Deck, "*|X|W|W|0|1|-1E99|1E99|"});
        ASSERT_EQ(r.Result.InputError, 0) << r.Message();
        if (c.Typed) {
            r.Doc.Elements[0].Field->Text = c.Typed;
            r.Doc.Elements[0].Field->Modified = true;
        }
        ASSERT_TRUE(WriteDeck(r.Doc, "T.DCK").DeckWritten);
        EXPECT_EQ(SplitLines(ReadBytes("T.DCK"))[0], std::string("X= ") + c.Written);
        // The written line is read again with the same command, to check that the engine's number
        // reads back as the form shows it.
        ReadDoc back({SplitLines(ReadBytes("T.DCK"))[0], "*|X|W|W|0|1|-1E99|1E99|"}, "B.DCK");
        ASSERT_EQ(back.Result.InputError, 0) << back.Message();
        EXPECT_TRUE(back.El(0).Field->ValueKnown);
        EXPECT_EQ(back.El(0).Field->Text, c.Shown);
    }
}

TEST(FormWriter, documentInDirectoryNamedQvx_staysPlain) {
    TempDir dir;
    dir.CopyFixtures();
    // The directory ends in .qvx, but the file ends in .QVD, so it is read and written plain.
    std::filesystem::create_directories("runs.qvx");
    std::filesystem::copy_file("PLANT.QVD", "runs.qvx/PLANT.QVD");
    FixedPictures pictures;
    ReadOptions o;
    o.Pictures = &pictures;
    TFormDocument doc;
    const ReadResult read = ReadFormDocument("runs.qvx/PLANT.QVD", doc, o);
    ASSERT_EQ(read.InputError, 0) << (read.Messages.empty() ? "" : read.Messages[0].Text);
    EXPECT_EQ(doc.Elements.size(), 21u);
    ASSERT_TRUE(WriteDeck(doc, "runs.qvx/PLANT.QVD").DeckWritten);
    EXPECT_EQ(ReadBytes("runs.qvx/PLANT.QVD"), ReadBytes("PLANT.QVD"));
}

TEST(FormWriter, assignmentNames_writtenSoTheyReadBackAsOneName) {
    const struct {
        const char* Deck;
        const char* Written;
    } cases[] = {
        {"ASSIGN \"my run.dat 6", "ASSIGN \"my run.dat 6\" 0"}, // the quote never closed
        {"ASSIGN", "ASSIGN \"\" 0"},
        {"assign \"a b.dat\" 12", "assign \"a b.dat\" 12"},
        {"ASSIGN x.dat", "ASSIGN x.dat 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Deck);
        TempDir dir;
        ReadDoc r({c.Deck, "*|?File|"});
        ASSERT_EQ(r.Result.InputError, 0) << r.Message();
        ASSERT_TRUE(WriteDeck(r.Doc, "A.DCK").DeckWritten);
        EXPECT_EQ(ReadBytes("A.DCK"), CrLf({c.Written, "*|?File|"}));
        // Reading the written line and writing it again must give the same bytes.
        ReadDoc back({c.Written, "*|?File|"}, "B.DCK");
        ASSERT_TRUE(WriteDeck(back.Doc, "C.DCK").DeckWritten);
        EXPECT_EQ(ReadBytes("C.DCK"), ReadBytes("A.DCK"));
    }
}

TEST(FormWriter, rebuiltLine_isAShortStringSoItReadsBackAsWritten) {
    TempDir dir;
    const std::string name(240, 'N');
    ReadDoc r({name + "=1", "*|N|m|m|0|1|0|10|"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    ASSERT_TRUE(WriteDeck(r.Doc, "A.DCK").DeckWritten);
    // 240 characters, "= " and 13 digits make 255 characters, the length the reader keeps. So the
    // mantissa is shortened rather than the line being cut when it is read back.
    EXPECT_EQ(ReadBytes("A.DCK"), CrLf({name + "= 1.00000000000", "*|N|m|m|0|1|0|10|"}));
    ReadDoc back({name + "= 1.00000000000", "*|N|m|m|0|1|0|10|"}, "B.DCK");
    ASSERT_TRUE(WriteDeck(back.Doc, "C.DCK").DeckWritten);
    EXPECT_EQ(ReadBytes("C.DCK"), ReadBytes("A.DCK"));
}

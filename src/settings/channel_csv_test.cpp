/*
 * Runs the channel CSV export and import against the bundled definition and model, with sample
 * images as input. Tests compare exported text, field values read back by key, refusal messages or
 * whole image bytes. The definition and model are shared and only read, while each test loads its
 * own image, so no test depends on another. Import and Value below wrap the calls so that a
 * failure shows the text concerned.
 */
#include "settings/channel_csv.h"

#include <gtest/gtest.h>

#include "image/conversions.h"
#include "platform/csv.h"
#include "settings/field_value.h"
#include "settings/settings_test_fixture.h"

namespace lmr {
namespace {

const Definition& def = BundledDefinition();
const SettingsModel& model = BundledModel();

// An unknown key is recorded as a failure and reads as "", so a wrong key never indexes the model
// with -1.
std::string Value(const CloneImage& image, std::string_view key) {
  const int index = model.Find(key);
  EXPECT_GE(index, 0) << key;
  return index < 0 ? "" : LinkedValue(model, def, image, index);
}

// Returns the refusals as one string, where "" means none. The source is named "C", so messages
// begin with "C:" and the line number.
std::string Import(CloneImage& image, std::string_view csv, CsvImport how = {},
                   std::vector<std::string>* warnings = nullptr) {
  std::vector<std::string> refused;
  ImportChannelCsv(model, def, how, image, csv, "C", refused, warnings);
  std::string text;
  for (const std::string& line : refused) text += line + "\n";
  return text;
}

TEST(ChannelCsv, ExportWritesTheChannelsInUse) {
  std::vector<std::string> warnings;
  const std::string csv =
      ExportChannelCsv(model, def, false, SourceImage("examples/fleet-dispatch.cln"), warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
            "DtcsPolarity,Mode,TStep,Skip,Power,Comment");
  // The leading line break ties the number to the start of a row, so "1," cannot match inside
  // another cell or in location 11. This row is compared in full, with the empty Skip and Comment
  // cells.
  EXPECT_NE(
      csv.find("\r\n1,DISPATCH,151.625000,,0.000000,TSQL,67.0,67.0,023,NN,FM,5.00,,High,\r\n"),
      std::string::npos);
  // The transmit frequency is 4.8 MHz below the receive frequency; the sign goes into Duplex and
  // the Offset stays positive.
  EXPECT_NE(csv.find("\r\n3,RPT-1,158.730000,-,4.800000,"), std::string::npos);
  // In DTCS mode both tone columns keep the placeholder 88.5; here 023 is the channel's real code.
  EXPECT_NE(csv.find("\r\n4,SITE-B,161.125000,,0.000000,DTCS,88.5,88.5,023,NN,"),
            std::string::npos);
  // 163.00625 MHz is no multiple of 5 kHz, so the step column has to read 6.25. The empty Tone
  // cell means both tones are off.
  EXPECT_NE(csv.find("\r\n5,NARROW,163.006250,,0.000000,,88.5,88.5,023,NN,FM,6.25,"),
            std::string::npos);
  EXPECT_EQ(csv.find("\r\n8,"), std::string::npos);  // inhibited: not in use
}

TEST(ChannelCsv, TonesWithoutAModeOfTheLayoutAreWrittenAsCrossAndNamed) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  // Channel 1: receive tone 67.0, transmit tone none.
  ASSERT_TRUE(EnterValue(model, def, image, model.Find("channels.01.tx-tone"), "OFF").accepted);
  std::vector<std::string> warnings;
  const std::string csv = ExportChannelCsv(model, def, false, image, warnings);
  // rToneFreq holds the placeholder because transmit has no tone, and cToneFreq holds the real
  // receive tone.
  EXPECT_NE(csv.find("\r\n1,DISPATCH,151.625000,,0.000000,Cross,88.5,67.0,"), std::string::npos);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "location 1: tones TX OFF, RX 67.0 fit no Tone mode of the layout; "
                          "written as Cross"});
  CloneImage again = image;
  EXPECT_NE(Import(again, csv).find("C:2: location 1: Tone \"Cross\""), std::string::npos);
}

// Checks the round trip twice for each sample image: onto itself, where no byte may change, and
// onto a different image, where the listed channels must take over the original's values.
TEST(ChannelCsv, ExportedAndImportedBackGivesTheChannelBytes) {
  // These are the fields with a CSV column that are compared after the import into the other
  // image; the scan flag is not among them.
  const char* roles[] = {"name", "receive-mhz", "rx-tone", "transmit-mhz", "tx-tone", "pwr"};
  for (const char* name : kSourceImages) {
    const CloneImage original = SourceImage(name);
    std::vector<std::string> warnings;
    const std::string csv = ExportChannelCsv(model, def, false, original, warnings);
    CloneImage same = original;
    EXPECT_EQ(Import(same, csv), "") << name;
    EXPECT_EQ(same.bytes, original.bytes) << name;
    // Into another image: every listed channel's CSV fields take the
    // original's values, and its bytes where they show (a tone switched OFF
    // keeps the tone it had).
    CloneImage other = SourceImage("examples/site-b-uhf.cln");
    ASSERT_EQ(Import(other, csv), "") << name;
    for (int channel = 1; channel <= 24; ++channel) {
      const std::string prefix =
          "channels." + std::string(channel < 10 ? "0" : "") + std::to_string(channel) + ".";
      // Channels that are not in use have no row, so the other image keeps its own values there
      // and a comparison would be wrong.
      if (csv.find("\n" + std::to_string(channel) + ",") == std::string::npos) continue;
      for (const char* role : roles) {
        const std::string key = prefix + role;
        const SettingField& f = model.fields[model.Find(key)];
        const std::string value = Value(original, key);
        EXPECT_EQ(Value(other, key), value) << name << " " << key;
        // For these two values only the shown text is compared, since the bytes beneath may still
        // hold an earlier tone or frequency.
        if (Trim(value) == "OFF" || value == "INHIBIT") continue;
        const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
        // Compares just the addresses this field covers, because the rest of the two images may
        // differ.
        for (int a : CoveredAddresses(
                 ResolveField(def.field_table, f.code, field.field_kind, f.record), f.record)) {
          EXPECT_EQ(other.bytes[a], original.bytes[a]) << name << " " << key << " at " << a;
        }
      }
    }
  }
}

// Each row takes a different path through the Duplex and Tone handling, and the table of wanted
// values follows the rows one for one.
TEST(ChannelCsv, EveryDuplexAndToneModeLandsOnItsFields) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  // The byte-order mark and the comment line come first, so the header is the second line of the
  // text. The quoted name holds a comma, and code 25 in the last row needs its leading zero
  // restored.
  const std::string csv =
      "\xEF\xBB\xBF# hand-written, with a byte-order mark and an extra column\n"
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "Mode,TStep,Skip,Power,Comment,Extra\n"
      "1,SIMPLEX,146.520000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,High,,x\n"
      "2,RPT-MIN,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,FM,5.00,,Low,,x\n"
      "3,RPT-PLUS,147.000000,+,0.600000,TSQL,88.5,123.0,023,NN,FM,5.00,,High,,x\n"
      "4,\"SPLIT,1\",151.625000,split,156.800000,DTCS,88.5,88.5,023,NN,FM,5.00,,High,,x\n"
      "5,RXONLY,162.550000,off,0.000000,DTCS,88.5,88.5,754,NR,FM,5.00,,High,,x\n"
      "6,DCS-RN,155.000000,,0.000000,DTCS,88.5,88.5,125,RN,FM,5.00,,High,,x\n"
      "7,DCS-RR,163.006250,,0,DTCS,88.5,88.5,25,RR,NFM,6.25,S,High,,x\n";
  ASSERT_EQ(Import(image, csv), "");
  struct Want {
    const char* channel;
    const char* name;
    const char* rx;
    const char* tx;
    const char* rx_tone;
    const char* tx_tone;
    const char* power;
  } wants[] = {
      {"01", "SIMPLEX", "146.52000", "146.52000", "OFF", "OFF", "High"},
      {"02", "RPT-MIN", "146.94000", "146.34000", "OFF", "100.0", "Low"},
      {"03", "RPT-PLUS", "147.00000", "147.60000", "123.0", "123.0", "High"},
      {"04", "SPLIT,1", "151.62500", "156.80000", "023N", "023N", "High"},
      {"05", "RXONLY", "162.55000", "INHIBIT", "754I", "754N", "High"},
      {"06", "DCS-RN", "155.00000", "155.00000", "125N", "125I", "High"},
      {"07", "DCS-RR", "163.00625", "163.00625", "025I", "025I", "High"},
  };
  for (const Want& w : wants) {
    const std::string c = std::string("channels.") + w.channel + ".";
    EXPECT_EQ(Value(image, c + "name"), w.name) << w.channel;
    EXPECT_EQ(Value(image, c + "receive-mhz"), w.rx) << w.channel;
    EXPECT_EQ(Value(image, c + "transmit-mhz"), w.tx) << w.channel;
    // Tones are trimmed before the comparison, so blanks that pad the field do not matter.
    EXPECT_EQ(Trim(Value(image, c + "rx-tone")), w.rx_tone) << w.channel;
    EXPECT_EQ(Trim(Value(image, c + "tx-tone")), w.tx_tone) << w.channel;
    EXPECT_EQ(Value(image, c + "pwr"), w.power) << w.channel;
  }
  // A channel the file does not list keeps its values.
  EXPECT_EQ(Value(image, "channels.08.receive-mhz"), "INHIBIT");
}

TEST(ChannelCsv, MissingColumnsKeepTheChannelsValues) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  const CloneImage before = image;
  // Location stands second here, which also shows that columns are found by name and not by
  // position.
  ASSERT_EQ(Import(image, "Name,Location\nPUMP,3\n"), "");
  EXPECT_EQ(Value(image, "channels.03.name"), "PUMP");
  EXPECT_EQ(Value(image, "channels.03.receive-mhz"), Value(before, "channels.03.receive-mhz"));
  EXPECT_EQ(Value(image, "channels.03.transmit-mhz"), Value(before, "channels.03.transmit-mhz"));
  EXPECT_EQ(Value(image, "channels.03.rx-tone"), Value(before, "channels.03.rx-tone"));
}

TEST(ChannelCsv, RowsOfEmptyCellsAreSkipped) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  // A spreadsheet writes a cleared row as its commas.
  ASSERT_EQ(Import(image, "Location,Name,Power\r\n3,PUMP,\r\n,,\r\n , ,\r\n"), "");
  EXPECT_EQ(Value(image, "channels.03.name"), "PUMP");
}

TEST(ChannelCsv, ANameKeepsItsLeadingBlanksBothWays) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  // The name must have changed, or the byte comparison at the end would prove nothing about
  // leading blanks.
  ASSERT_TRUE(EnterValue(model, def, image, model.Find("channels.02.name"), "  YARD").changed);
  std::vector<std::string> warnings;
  const std::string csv = ExportChannelCsv(model, def, false, image, warnings);
  EXPECT_NE(csv.find("\r\n2,  YARD,"), std::string::npos) << csv;
  CloneImage back = SourceImage("examples/fleet-dispatch.cln");
  ASSERT_EQ(Import(back, csv), "");
  // back started from the same sample without the edit, so equal bytes mean that the CSV alone
  // carried the blanks over.
  EXPECT_EQ(back.bytes, image.bytes);
}

TEST(ChannelCsv, RowsTheRadioCannotHoldAreRefusedAndNothingIsSaved) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  const CloneImage before = image;
  const std::string csv =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity\n"
      "1,FINE,146.520000,,0,,88.5,88.5,023,NN\n"
      "2,CROSS,146.520000,,0,Cross,88.5,88.5,023,NN\n"
      "3,OFFGRID,146.521000,,0,,88.5,88.5,023,NN\n"
      "4,BADTONE,146.520000,,0,TSQL,88.5,69.0,023,NN\n"
      "25,BEYOND,146.520000,,0,,88.5,88.5,023,NN\n"
      "5,DUPLEX,146.520000,x,0,,88.5,88.5,023,NN\n"
      "1,AGAIN,146.520000,,0,,88.5,88.5,023,NN\n"
      "6,CODE,146.520000,,0,DTCS,88.5,88.5,029,NN\n";
  EXPECT_EQ(
      Import(image, csv),
      "C:3: location 2: Tone \"Cross\": the channel holds only \"\" (none), Tone, TSQL and "
      "DTCS\n"
      "C:4: location 3: Frequency \"146.521000\" refused: not on the 5 or 6.25 kHz step\n"
      "C:5: location 4: Tone \"TSQL\" refused: not a CTCSS tone; the nearest are 67.0 and 69.3\n"
      "C:6: location 25 is beyond the channels (1 to 24)\n"
      "C:7: location 5: Duplex \"x\" is not one of \"\", +, -, split, off\n"
      "C:8: location 1: listed on line 2 already\n"
      "C:9: location 6: DtcsCode \"029\" is not a code of three octal digits\n");
  EXPECT_EQ(image.bytes, before.bytes);
}

// What the common programmer writes: Skip, watts, long names.
TEST(ChannelCsv, SkipWattsAndLongNamesAsTheCommonProgrammerWritesThem) {
  const char* header = "Location,Name,Frequency,Skip,Power\n";
  // Each case gives the rows below the header, the expected refusals and the values to find
  // afterwards. Refused cases list no values because the whole image is compared instead.
  const struct {
    const char* rows;
    const char* refused;  // "" when taken
    std::vector<std::pair<const char*, const char*>> values;
  } cases[] = {
      {"1,A,146.52,S,\n2,B,146.54,,\n",
       "",
       {{"channels.01.scan", "OFF"}, {"channels.02.scan", "ON"}}},
      {"1,A,146.52,X,\n",
       "C:2: location 1: Skip \"X\" is not S (scan off) or empty (scan on)\n",
       {}},
      {"1,A,146.52,,5.0W\n2,B,146.54,,1.0W\n3,C,146.56,,5W\n",
       "",
       {{"channels.01.pwr", "High"}, {"channels.02.pwr", "Low"}, {"channels.03.pwr", "High"}}},
      {"1,A,146.52,,4W\n2,B,146.54,,2.5W\n3,C,146.56,,0.5W\n",
       "",
       {{"channels.01.pwr", "High"}, {"channels.02.pwr", "Low"}, {"channels.03.pwr", "Low"}}},
      {"1,A,146.52,,low\n", "", {{"channels.01.pwr", "Low"}}},
      {"1,ABCDEFGHIJ,146.52,,\n",
       "C:2: location 1: Name \"ABCDEFGHIJ\" refused: longer than the field's 8 characters\n",
       {}},
      {"1,A,146.5234,,\n",
       "C:2: location 1: Frequency \"146.5234\" refused: not on the 5 or 6.25 kHz step\n",
       {}},
  };
  for (const auto& c : cases) {
    // Loaded again for each case, so that values entered by one case cannot satisfy the next.
    CloneImage image = SourceImage("examples/fleet-dispatch.cln");
    const CloneImage before = image;
    EXPECT_EQ(Import(image, std::string(header) + c.rows), c.refused) << c.rows;
    if (*c.refused) {
      EXPECT_EQ(image.bytes, before.bytes) << c.rows;
    }
    for (const auto& [key, value] : c.values) EXPECT_EQ(Value(image, key), value) << c.rows;
  }
}

TEST(ChannelCsv, TruncateNamesCutsWithAWarningPerRow) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  std::vector<std::string> warnings;
  // The second member of the braces is truncate_names; reserve_mode stays false. The name that
  // fits must not produce a warning.
  EXPECT_EQ(Import(image, "Location,Name\n1,ABCDEFGHIJ\n2,SHORT\n", {false, true}, &warnings), "");
  EXPECT_EQ(Value(image, "channels.01.name"), "ABCDEFGH");
  // The cut is reported as a warning with both texts, while Import still returns no refusals.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "C:2: location 1: Name \"ABCDEFGHIJ\" cut to \"ABCDEFGH\" (the field "
                          "holds 8 characters)"}));
}

TEST(ChannelCsv, ExportMarksTheChannelsLeftOutOfTheScan) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  ASSERT_TRUE(EnterValue(model, def, image, model.Find("channels.02.scan"), "OFF").accepted);
  std::vector<std::string> warnings;
  // Parsed again instead of searched as text, so the Skip cell can be addressed by its position.
  // The flag is false so that no row is taken for a comment.
  const std::vector<CsvRecord> rows =
      ParseCsv(ExportChannelCsv(model, def, false, image, warnings), false);
  ASSERT_GE(rows.size(), 3u);
  // Row 0 is the header, so row 2 is channel 2 as long as channel 1 is in use. Counted from 0,
  // column 12 is Skip.
  EXPECT_EQ(rows[2].fields[12], "S");
  // Channel 1 was not edited, so the expected cell follows from its own scan value.
  EXPECT_EQ(rows[1].fields[12], Value(image, "channels.01.scan") == "OFF" ? "S" : "");
}

TEST(ChannelCsv, ANameASpreadsheetWouldRunIsWrittenAsTextAndReadsBack) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  ASSERT_TRUE(EnterValue(model, def, image, model.Find("channels.02.name"), "=1+2").accepted);
  std::vector<std::string> warnings;
  const std::string csv = ExportChannelCsv(model, def, false, image, warnings);
  // The apostrophe in front keeps a spreadsheet from treating the name as a formula. It belongs to
  // the cell only, and the import below must remove it.
  EXPECT_NE(csv.find("\r\n2,'=1+2,"), std::string::npos) << csv;
  CloneImage back = SourceImage("examples/fleet-dispatch.cln");
  ASSERT_EQ(Import(back, csv), "");
  EXPECT_EQ(Value(back, "channels.02.name"), "=1+2");
}

}  // namespace
}  // namespace lmr

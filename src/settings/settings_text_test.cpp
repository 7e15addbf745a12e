/*
 * Checks that settings exported as text import back to the same bytes or shown values, that a
 * refused import leaves the image alone, and that comparing two images agrees with a slower
 * reference built field by field. The round-trip tests turn an image into text with the export
 * helper, import that text into a different image, and then compare bytes or displayed values.
 * Tests change only their own copies of images; the definition and the model are shared and
 * constant. Random images and byte changes come from fixed seeds, so a failure can be repeated.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "image/conversions.h"
#include "image/tone.h"
#include "screen/codes.h"
#include "settings/field_value.h"
#include "settings/settings_test_fixture.h"

namespace lmr {
namespace {

// The definition and the model are used together: a SettingField of the model holds a code and a
// row number, and ScreenOf(code) with that row finds the matching ScreenField in the definition.
// ResolveField needs the field_kind found there.
const Definition& def = BundledDefinition();
const SettingsModel& model = BundledModel();

std::string Export(const CloneImage& image, bool reserve = true) {
  return ExportSettings(model, def, reserve, image, "# test");
}

// No refusals give an empty string. Tests therefore compare with "" instead of checking a count,
// and a failure prints the refused lines with their reasons.
std::string Refusals(const std::vector<Refusal>& refused) {
  std::string text;
  for (const Refusal& r : refused) text += RefusalText("S", r) + "\n";
  return text;
}

// Comparing whole images asks more than comparing shown values: wherever a bundled file differs
// from the default image, some exported line must carry that difference. A file that differs in a
// byte no field reaches would fail here.
TEST(SettingsText, ExportOfEveryBundledFileImportedIntoTheDefaultImageGivesItsBytes) {
  for (const char* name : kSourceImages) {
    const CloneImage original = SourceImage(name);
    // Loaded anew for each file, so values left by the previous import cannot stand in for a line
    // the export failed to write.
    CloneImage image = SourceImage("data/lmrconfig.INI");
    EXPECT_EQ(Refusals(ImportSettings(model, def, true, image, Export(original))), "") << name;
    EXPECT_EQ(image.bytes, original.bytes) << name;
  }
}

TEST(SettingsText, ExportWritesOneLinePerFieldWithTheLinkMarkWhereTheScreenShowsIt) {
  const std::string text = Export(SourceImage("examples/fleet-dispatch.cln"), false);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with these lines.
  EXPECT_EQ(text.rfind("# test\nchannels.01.name = DISPATCH\n"
                       "channels.01.receive-mhz = 151.62500\n",
                       0),
            0u);
  // Channel 1 transmits on its receive frequency: the link mark says so.
  EXPECT_NE(text.find("\nchannels.01.transmit-mhz = <-\n"), std::string::npos);
  EXPECT_NE(text.find("\ngeneral.home-channel.value = 1\n"), std::string::npos);
  EXPECT_EQ(text.find("\nservice."), std::string::npos);  // not without reserve mode
  // The counterpart in reserve mode shows that the prefix searched for above is spelled as the
  // export writes it.
  EXPECT_NE(Export(SourceImage("data/lmrconfig.INI")).find("\nservice."), std::string::npos);
}

// Images whose every field holds what entering a value gave: random values
// entered into random fields of the default image.
CloneImage RandomImage(unsigned seed) {
  // Values for many kinds of field are mixed and entered without regard to what the field takes.
  // Refusals are therefore expected, and the result of EnterValue is not checked.
  static const std::vector<std::string> kValues = {
      "146.52",  "151.625",  "162.00625", "445.5",     "INHIBIT",   "67.0",    "100.0",   "254.1",
      "023N",    "754I",     "OFF",       "ON",        "Low",       "High",    "Timer B", "Inhibit",
      "Scan",    "Call",     "Beep",      "Mode 3",    "Pi  (RPT)", "BusyRpt", "Both",    "Log IN",
      "Top",     "BTM",      "ON & #32",  "Inaudible", "Start",     "Cancel",  "1",       "5*",
      "17",      "32",       "STN",       "SGL",       "12",        "0.5",     "2.75",    "0.04",
      "0.255",   "3",        "8",         "24",        "__",        "1_3_5_7", "_______", "12__",
      "0_2_4",   "1234",     "12*45",     "2000",      "G",         "D",       "7",       "F",
      "ZVEI2",   "EIA",      "NORTH",     "  ch07",    "A B C",     "",        "0.60000", "-5",
      "+(Plus)", "-(Minus)", "Inverse",   "123_5_789", "0123_56789"};
  // The standard fixes the output of mt19937, and the draws use plain remainders instead of a
  // library distribution, so a seed gives the same choices with any standard library. Adding a
  // value or a field changes the images the seeds produce.
  std::mt19937 random(seed);
  CloneImage image = SourceImage("data/lmrconfig.INI");
  for (size_t i = 0; i < model.fields.size(); ++i) {
    // A field that shows nothing gets a value: the editor cannot empty a
    // code once it holds one.
    if (FieldValue(model, def, image, static_cast<int>(i)).empty()) {
      // Left empty, the field would export as an empty value, which could not be stored in an
      // image that already holds a code there.
      EnterValue(model, def, image, static_cast<int>(i), "12345");
    }
    // About one field in three is given a random value. The others keep the default or the value
    // entered just above.
    if (random() % 3 != 0) continue;
    const std::string& value = kValues[random() % kValues.size()];
    EnterValue(model, def, image, static_cast<int>(i), value);
  }
  return image;
}

// A byte within a field's reach may hold bits that the field does not show, so equality of whole
// bytes would ask too much. Bytes without a reader must stay B's; the others are judged bit by
// bit.
TEST(SettingsText, ImportOfAnExportGivesItsBytesWhereTheFieldsReachAndKeepsTheRest) {
  // Which fields read each byte.
  std::map<int, std::vector<int>> readers;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const SettingField& f = model.fields[i];
    const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
    for (int a : CoveredAddresses(ResolveField(def.field_table, f.code, field.field_kind, f.record),
                                  f.record)) {
      readers[a].push_back(static_cast<int>(i));
    }
  }
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const CloneImage a = RandomImage(seed);
    // Seeds 1 to 6 pair with 101 to 106, so the two images of a pair never share a seed and the
    // import has differences to carry over.
    const CloneImage b = RandomImage(seed + 100);
    CloneImage imported = b;
    ASSERT_EQ(Refusals(ImportSettings(model, def, true, imported, Export(a))), "") << seed;
    EXPECT_EQ(Export(imported), Export(a)) << seed;
    for (int at = 0; at < kImageSize; ++at) {
      auto it = readers.find(at);
      if (it == readers.end()) {
        EXPECT_EQ(imported.bytes[at], b.bytes[at]) << "no field reaches " << at;
        continue;
      }
      // A bit that some field shows must be A's.
      for (int bit = 0; bit < 8; ++bit) {
        // One bit of A is flipped in a fresh copy, and the bit counts as shown if a reader then
        // displays something else. This depends on A's state: bits of a tone that is switched OFF
        // can change without being seen, and those are not compared.
        CloneImage flipped = a;
        flipped.bytes[at] ^= 1 << bit;
        bool shown = false;
        for (int f : it->second) {
          shown = shown || FieldValue(model, def, flipped, f) != FieldValue(model, def, a, f);
        }
        if (shown) {
          // The shift binds tighter than "&", so this picks out a single bit. For a byte 0x28 and
          // bit 3, the shift gives 5 and the mask gives 1.
          EXPECT_EQ(imported.bytes[at] >> bit & 1, a.bytes[at] >> bit & 1)
              << "seed " << seed << " address " << at << " bit " << bit;
        }
      }
    }
  }
}

// Reversing the export puts a transmit line holding "<-" ahead of the receive line it follows, so
// applying lines in text order would link it to the old receive value.
TEST(SettingsText, LinesApplyInAnyOrder) {
  const CloneImage a = RandomImage(7);
  std::string text = Export(a);
  std::vector<std::string> lines;
  // The loop needs text that ends in a newline. Without one, the last search would return npos,
  // and end + 1 would wrap to 0 and start over.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::string reversed;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) reversed += *it + "\n";
  // Both imports start from the same third image, so bytes that no field reaches agree from the
  // outset and a difference can come only from the order of the lines.
  CloneImage forward = RandomImage(8);
  CloneImage backward = forward;
  ASSERT_EQ(Refusals(ImportSettings(model, def, true, forward, text)), "");
  ASSERT_EQ(Refusals(ImportSettings(model, def, true, backward, reversed)), "");
  EXPECT_EQ(forward.bytes, backward.bytes);
}

TEST(SettingsText, ValuesAsPeopleWriteThemAreTaken) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  // The lines vary the case of the key, the blanks around the key and "=", and the number of
  // decimals. The values read back below are in the form the screen shows, such as 146.52000 for
  // 146.52.
  const std::string text =
      "channels.01.receive-mhz = 146.52\n"
      "channels.01.transmit-mhz = <-\n"
      "Channels.02.PWR=low\n"
      "  general.squelch-level.value   = 3\n"
      "general.home-channel.value = 2\n"
      "channels.01.scan-lists = 1_3_5_7\n"
      "channels.01.rx-tone = 023N\n";
  ASSERT_EQ(Refusals(ImportSettings(model, def, false, image, text)), "");
  auto value = [&](const char* key) { return FieldValue(model, def, image, model.Find(key)); };
  EXPECT_EQ(value("channels.01.receive-mhz"), "146.52000");
  EXPECT_EQ(value("channels.01.transmit-mhz"), "<-");
  EXPECT_EQ(value("channels.02.pwr"), "Low");
  EXPECT_EQ(Trim(value("general.squelch-level.value")), "3.000");
  EXPECT_EQ(Trim(value("general.home-channel.value")), "2");
  EXPECT_EQ(value("channels.01.scan-lists"), "1_3_5_7");
  EXPECT_EQ(value("channels.01.rx-tone"), "023N");
  EXPECT_EQ(value("channels.01.tx-tone"), "<-");  // followed its linked receive tone
}

TEST(SettingsText, LeadingBlanksAreWrittenWhereTheyBelongToTheValue) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  // Entered directly instead of imported, so the export is checked without relying on the parser.
  ASSERT_TRUE(EnterValue(model, def, image, model.Find("channels.06.name"), "  ch07").accepted);
  const std::string text = Export(image, false);
  // Of the three blanks after "=", the first belongs to the syntax and two to the name. The home
  // channel, by contrast, must be written with the syntax blank alone.
  EXPECT_NE(text.find("\nchannels.06.name =   ch07\n"), std::string::npos);
  EXPECT_NE(text.find("\ngeneral.home-channel.value = 1\n"), std::string::npos);
  CloneImage other = SourceImage("examples/site-b-uhf.cln");
  ASSERT_EQ(Refusals(ImportSettings(model, def, false, other, "channels.06.name =   ch07\n")), "");
  EXPECT_EQ(FieldValue(model, def, other, model.Find("channels.06.name")), "  ch07");
  ASSERT_EQ(Refusals(ImportSettings(model, def, false, other, "channels.06.name = ch07\n")), "");
  EXPECT_EQ(FieldValue(model, def, other, model.Find("channels.06.name")), "ch07");
}

TEST(SettingsText, LinesEndedByALoneCrAreReadAsLines) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  const std::vector<Refusal> refused = ImportSettings(
      model, def, false, image, "# h\rchannels.01.name = X\rchannels.01.receive-mhz = 151.6251\r");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].line, 3);
  EXPECT_EQ(refused[0].key, "channels.01.receive-mhz");
  // Mixes CR LF, a lone CR and LF in one text. The name read back below can come only from this
  // import, since the first one stored nothing.
  ASSERT_EQ(
      Refusals(ImportSettings(model, def, false, image,
                              "# h\r\nchannels.01.name = X\rchannels.01.receive-mhz = 151.64\n")),
      "");
  EXPECT_EQ(FieldValue(model, def, image, model.Find("channels.01.name")), "X");
  EXPECT_EQ(FieldValue(model, def, image, model.Find("channels.01.receive-mhz")), "151.64000");
}

TEST(SettingsText, ANameWithABytesNoGlyphShowsIsExportedAsAnEscapeThatReadsBack) {
  const CloneImage original = SourceImage("examples/fleet-dispatch.cln");
  CloneImage odd = original;
  const int index = model.Find("channels.03.name");
  const SettingField& f = model.fields[index];
  const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
  const int address = ResolveField(def.field_table, f.code, field.field_kind, f.record).address;
  // Offset 7 is the eighth character of the name. The export must write this zero byte as the four
  // characters \x00 at the end of the line.
  odd.bytes[address + 7] = 0x00;
  const std::string text = Export(odd);
  // Only the first seven characters are compared, because a shorter name has blanks between its
  // text and the escape.
  const std::string line =
      "\nchannels.03.name = " + Trim(FieldValue(model, def, original, index)).substr(0, 7);
  EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_NE(text.find("\\x00\n"), std::string::npos);
  CloneImage back = original;
  ASSERT_EQ(Refusals(ImportSettings(model, def, true, back, text)), "");
  EXPECT_EQ(back.bytes, odd.bytes);
}

// As on the screen: a value beyond the range is stored as the limit and one
// off the step as the nearest step, each with the screen's note.
TEST(SettingsText, AValueTheScreenHoldsIsStoredSoWithItsNote) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  std::vector<Refusal> notes;
  // A held or rounded value is accepted: the returned list stays empty, the image changes, and the
  // screen's remark goes to notes.
  ASSERT_EQ(Refusals(ImportSettings(model, def, false, image,
                                    "channels.01.receive-mhz = 1200\n"
                                    "general.home-channel.value = 30\n"
                                    "general.squelch-level.value = 0.1234\n",
                                    &notes)),
            "");
  std::string text;
  for (const Refusal& n : notes) text += RefusalText("S", n, "stored") + "\n";
  EXPECT_EQ(text,
            "S:1: channels.01.receive-mhz: \"1200\" stored: the highest is 799.99500\n"
            "S:2: general.home-channel.value: \"30\" stored: the highest is 24\n"
            "S:3: general.squelch-level.value: \"0.1234\" stored: the step is 1; stored as 0\n");
  EXPECT_EQ(FieldValue(model, def, image, model.Find("channels.01.receive-mhz")), "799.99500");
  EXPECT_EQ(Trim(FieldValue(model, def, image, model.Find("general.home-channel.value"))), "24");
}

TEST(SettingsText, AValueTheFieldShowsChangesNothing) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  // The flipped bits make this byte disagree with the values it is derived from. If the import
  // stored values that are already shown, the byte would be recomputed and the comparison below
  // would fail.
  image.bytes[0x020] ^= 0x0F;  // a derived byte the millisecond values rewrite
  image.clean = true;
  const CloneImage before = image;
  ASSERT_EQ(Refusals(ImportSettings(model, def, true, image, Export(image))), "");
  EXPECT_EQ(image.bytes, before.bytes);
  EXPECT_TRUE(image.clean);
}

TEST(SettingsText, RefusedLinesAreAllReportedAndNothingIsApplied) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  const CloneImage before = image;
  const std::string text =
      "# a comment\n"
      "\n"
      "channels.01.name = FINE\n"
      "channels.01.receive-mhz = 151.6251\n"
      "channels.01.name = TWICE\n"
      "nonsense.key = 1\n"
      "general.home-channel.value = 30\n"
      "service.tx-high-power.value = 100\n"
      "no equals \x1b[2J sign\n"
      "general.squelch-level.value = 0.1234\n";
  EXPECT_EQ(Refusals(ImportSettings(model, def, false, image, text)),
            "S:4: channels.01.receive-mhz: \"151.6251\" refused: not on the 5 or 6.25 kHz step\n"
            "S:5: channels.01.name: \"TWICE\" refused: the key is set on line 3 already\n"
            "S:6: nonsense.key: \"1\" refused: unknown key\n"
            "S:8: service.tx-high-power.value: \"100\" refused: a service screen setting: only "
            "in reserve mode (--reserve)\n"
            "S:9: no equals \xE2\x86\x90[2J sign: \"\" refused: not a KEY = VALUE line\n"
            "");
  EXPECT_EQ(image.bytes, before.bytes);
}

TEST(SettingsText, CompareListsDifferingFieldsAndCountsTheBytesNoFieldShows) {
  const CloneImage a = SourceImage("data/lmrconfig.INI");
  CloneImage b = a;
  EXPECT_TRUE(CompareImages(model, def, false, a, b).fields.empty());
  ASSERT_TRUE(EnterValue(model, def, b, model.Find("channels.03.name"), "PUMP").accepted);
  b.bytes[0x01B] ^= 1;  // a byte no field reaches
  // Channel 5's tones are OFF; the tone they keep changes.
  ASSERT_EQ(Trim(FieldValue(model, def, b, model.Find("channels.05.rx-tone"))), "OFF");
  const SettingField& tone = model.fields[model.Find("channels.05.rx-tone")];
  const ScreenField& field = def.screens[ScreenOf(tone.code)].fields[tone.field];
  // Changes a byte of the tone field while the field goes on showing OFF, so the difference must
  // be counted but not listed.
  b.bytes[ResolveField(def.field_table, tone.code, field.field_kind, tone.record).address + 1] ^= 1;
  const Comparison c = CompareImages(model, def, false, a, b);
  ASSERT_EQ(c.fields.size(), 1u);
  EXPECT_EQ(c.fields[0].key, "channels.03.name");
  EXPECT_EQ(c.fields[0].a, "RPT-1");
  EXPECT_EQ(c.fields[0].b, "PUMP");
  // The two are the byte at 0x01B and the hidden tone byte. The bytes of the changed name are left
  // out because a listed field reaches them.
  EXPECT_EQ(c.unshown_bytes, 2);
}

// The comparison looks only at fields whose bits differ: over images with a
// few bytes changed anywhere, it lists exactly the fields that show two values.
TEST(SettingsText, CompareListsEveryFieldThatShowsTwoValues) {
  // A split channel whose receive value moves onto its transmit value:
  // the transmit side's own bytes stay, and it shows the link mark.
  CloneImage split = SourceImage("data/lmrconfig.INI");
  // Checks changed, not just accepted: if the channel already held this value, the pair would not
  // test a split channel.
  ASSERT_TRUE(
      EnterValue(model, def, split, model.Find("channels.01.transmit-mhz"), "160.00000").changed);
  CloneImage joined = split;
  ASSERT_TRUE(
      EnterValue(model, def, joined, model.Find("channels.01.receive-mhz"), "160.00000").changed);
  ASSERT_EQ(FieldValue(model, def, joined, model.Find("channels.01.transmit-mhz")), "<-");
  // The group digit changes how every code with that digit shows.
  const CloneImage plain = SourceImage("data/lmrconfig.INI");
  CloneImage group = plain;
  // Keeps the low four bits and sets the high four to 3, so 0xF7 would become 0x37. The check that
  // follows makes sure the digit was not 3 before.
  WriteByte(group, kGroupDigitAddress, (ReadByte(group, kGroupDigitAddress) & 0x0F) | 0x30);
  ASSERT_NE(FieldValue(model, def, group, model.Find("code-table.03.code")),
            FieldValue(model, def, plain, model.Find("code-table.03.code")));
  std::vector<std::pair<CloneImage, CloneImage>> pairs = {{split, joined}, {plain, group}};

  std::mt19937 random(23);
  for (const char* name : kSourceImages) {
    const CloneImage a = SourceImage(name);
    for (int round = 0; round < 12; ++round) {
      CloneImage b = a;
      // Rounds 0 to 3 write 1, 2, 3 and 4 bytes, and then the pattern repeats. Fewer may differ in
      // the end, since an address can be drawn twice or a byte can get its old value.
      for (int n = 0; n < 1 + round % 4; ++n) {
        b.bytes[random() % kImageSize] = static_cast<uint8_t>(random());
      }
      pairs.emplace_back(a, b);
    }
  }
  for (size_t round = 0; round < pairs.size(); ++round) {
    const auto& [a, b] = pairs[round];
    // The mode follows the position in the list, so adding a single pair in front would swap the
    // modes of those after it. As it stands, random pairs with one or three writes run without
    // reserve mode and those with two or four run with it.
    const bool reserve = round % 2 == 1;
    std::vector<std::string> expected;
    // The reference result asks each offered field for its value in both images, with no shortcut.
    // It is built in model order, so the comparison must list its fields in that order too.
    for (size_t i = 0; i < model.fields.size(); ++i) {
      if (model.fields[i].reserve_only && !reserve) continue;
      const int index = static_cast<int>(i);
      if (FieldValue(model, def, a, index) != FieldValue(model, def, b, index)) {
        expected.push_back(model.Key(index));
      }
    }
    const Comparison c = CompareImages(model, def, reserve, a, b);
    std::vector<std::string> listed;
    for (const FieldDifference& d : c.fields) listed.push_back(d.key);
    EXPECT_EQ(listed, expected) << "pair " << round;
    // A differing byte is told apart unless a listed field, or a transmit
    // side that follows one, reaches it.
    std::vector<bool> explained(kImageSize, false);
    for (size_t i = 0; i < model.fields.size(); ++i) {
      const SettingField& f = model.fields[i];
      const auto is_listed = [&](int index) {
        return std::find(listed.begin(), listed.end(), model.Key(index)) != listed.end();
      };
      // A transmit side that still shows the link mark is not listed, yet its own bytes may have
      // changed along with its receive side. A listed partner therefore explains them as well.
      if (!is_listed(static_cast<int>(i)) && !(f.partner >= 0 && is_listed(f.partner))) continue;
      const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
      for (int at : CoveredAddresses(
               ResolveField(def.field_table, f.code, field.field_kind, f.record), f.record)) {
        explained[at] = true;
      }
    }
    int unshown = 0;
    // Adds 1 for each byte that differs and is not explained, since the whole condition is
    // evaluated before the addition.
    for (int at = 0; at < kImageSize; ++at) unshown += a.bytes[at] != b.bytes[at] && !explained[at];
    EXPECT_EQ(c.unshown_bytes, unshown) << "pair " << round;
  }
}

TEST(SettingsText, Utf8AtTheEdge) {
  // The literals are split because a hex escape takes in all the hex digits that follow, so an "e"
  // directly after \x9F would become part of it.
  EXPECT_EQ(FromUtf8("Stra\xC3\x9F"
                     "e \xE2\x94\x80"),
            "Stra\xE1"
            "e \xC4");
  // The three bytes of the euro sign give a single "?", as code page 437 has no such character.
  // The byte 0xFF, which never occurs in valid UTF-8, also gives one.
  EXPECT_EQ(FromUtf8("\xE2\x82\xAC \xFF"), "? ?");
  EXPECT_EQ(ToUtf8("\xE1"), "\xC3\x9F");
}

}  // namespace
}  // namespace lmr

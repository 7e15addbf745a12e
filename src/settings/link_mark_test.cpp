// The link mark as a value: a transmit side that follows its receive side
// is exported as "<-", keeps following through an edited export, and a
// change of link is a difference.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "editor/edit_field.h"
#include "image/conversions.h"
#include "image/tone.h"
#include "screen/codes.h"
#include "settings/field_value.h"
#include "settings/settings_test_fixture.h"
#include "settings/settings_text.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

// Both are references to shared bundled objects, and the helpers below pass them to each call.
const Definition& def = BundledDefinition();
const SettingsModel& model = BundledModel();

std::string Export(const CloneImage& image) {
  return ExportSettings(model, def, true, image, "# test");
}

// The export with the value of key replaced, as sed would.
std::string Replaced(const std::string& text, const std::string& key, const std::string& value) {
  // The newline before the key ties it to the start of a line, so a key on the very first line is
  // not found. The key is used as a pattern, in which its dots match any character. Without a
  // match the text comes back unchanged.
  return std::regex_replace(text, std::regex("\n" + key + " = [^\n]*\n"),
                            "\n" + key + " = " + value + "\n");
}

std::string Value(const CloneImage& image, const std::string& key) {
  return FieldValue(model, def, image, model.Find(key));
}

// One line per differing field, then the count of differing bytes that no field shows. An empty
// result therefore means that neither kind of difference was found.
std::string Diff(const CloneImage& a, const CloneImage& b) {
  const Comparison c = CompareImages(model, def, true, a, b);
  std::string text;
  for (const FieldDifference& d : c.fields) text += d.key + ": " + d.a + " -> " + d.b + "\n";
  if (c.unshown_bytes) text += std::to_string(c.unshown_bytes) + " unshown\n";
  return text;
}

// Works on a copy, so the image passed in can still be compared with the result. Each refusal is
// reported as a test failure without ending the test.
CloneImage Imported(const CloneImage& image, const std::string& text) {
  CloneImage work = image;
  const std::vector<Refusal> refused = ImportSettings(model, def, true, work, text);
  for (const Refusal& r : refused) ADD_FAILURE() << RefusalText("S", r);
  return work;
}

TEST(LinkMark, AnEditedReceiveValueTakesItsFollowingTransmitSideAlong) {
  const CloneImage original = SourceImage("examples/fleet-dispatch.cln");
  // The cases below prove something only if the channel starts out linked, so the test stops here
  // when it does not.
  ASSERT_EQ(Value(original, "channels.01.transmit-mhz"), "<-");
  ASSERT_EQ(Trim(Value(original, "channels.01.tx-tone")), "<-");
  const struct {
    const char* key;
    const char* value;
    const char* transmit;
  } cases[] = {
      {"channels.01.receive-mhz", "151.64000", "channels.01.transmit-mhz"},
      {"channels.01.rx-tone", "71.9", "channels.01.tx-tone"},
  };
  for (const auto& c : cases) {
    // The whole export is imported again, including the untouched transmit line "<-", which must
    // not break or freeze the link.
    const CloneImage edited = Imported(original, Replaced(Export(original), c.key, c.value));
    EXPECT_EQ(Trim(Value(edited, c.key)), c.value);
    EXPECT_EQ(Trim(Value(edited, c.transmit)), "<-") << c.key;
    EXPECT_EQ(Trim(LinkedValue(model, def, edited, model.Find(c.transmit))), c.value);
    // Exactly one line is expected, as in "channels.01.receive-mhz: 151.62500 -> 151.64000". The
    // transmit side shows the mark in both images and so is no difference, although the value it
    // stands for has moved.
    EXPECT_EQ(Diff(original, edited),
              std::string(c.key) + ": " + Trim(Value(original, c.key)) + " -> " + c.value + "\n");
  }
}

TEST(LinkMark, TheMarkFollowsWhateverTheOrderAndAnExplicitValueSplits) {
  const CloneImage original = SourceImage("examples/fleet-dispatch.cln");
  // The mark is given before the receive value changes, and the link must still hold for the later
  // value.
  const CloneImage linked = Imported(original,
                                     "channels.01.transmit-mhz = <-\n"
                                     "channels.01.receive-mhz = 151.64000\n");
  EXPECT_EQ(Value(linked, "channels.01.transmit-mhz"), "<-");
  // 151.62500 is what the linked transmit side already stands for when the import starts. Given in
  // full, it must still end as a value of its own once the receive side moves to 151.64000.
  const CloneImage split = Imported(original,
                                    "channels.01.transmit-mhz = 151.62500\n"
                                    "channels.01.receive-mhz = 151.64000\n");
  EXPECT_EQ(Value(split, "channels.01.transmit-mhz"), "151.62500");
  EXPECT_EQ(Diff(original, split),
            "channels.01.receive-mhz: 151.62500 -> 151.64000\n"
            "channels.01.transmit-mhz: <- -> 151.62500\n");
  // Both images have the same receive frequency by now, so only the link itself is left to differ.
  EXPECT_EQ(Diff(split, linked), "channels.01.transmit-mhz: 151.62500 -> <-\n");
  // Back to following: "<-" on a split channel links it again.
  EXPECT_EQ(Diff(Imported(split, "channels.01.transmit-mhz = <-\n"), linked), "");
}

TEST(LinkMark, OnlyATransmitSideTakesTheMark) {
  CloneImage image = SourceImage("examples/fleet-dispatch.cln");
  const std::vector<Refusal> refused =
      ImportSettings(model, def, true, image, "channels.01.receive-mhz = <-\n");
  // An assertion rather than an expectation, since the next line reads refused[0].
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].reason, "the link mark belongs to a transmit frequency");
}

// Channel numbers are padded to two digits as in the keys: 3 gives "channels.03." and 12 gives
// "channels.12.".
std::string Channel(int n) {
  return "channels." + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".";
}

// Images as the editor leaves them: random receive and transmit values,
// some channels split and some following.
CloneImage EditorMade(std::mt19937& random) {
  CloneImage image = SourceImage("data/lmrconfig.INI");
  std::uniform_int_distribution<int> channel(1, 24), step(0, 4000), tone(1, 50), coin(0, 1);
  for (int n = 0; n < 12; ++n) {
    const std::string c = Channel(channel(random));
    // Steps of 0.005 from 150 to 170; step 1001, for example, stands for 155.005.
    const std::string mhz = Trim(FormatDecimal(std::to_string(150 + step(random) * 0.005), 3, 5));
    std::string lines = c + "receive-mhz = " + mhz + "\n";
    lines += c + "rx-tone = " + Trim(Item(ToneList(), tone(random) + 1, 5)) + "\n";
    if (coin(random)) lines += c + "transmit-mhz = 155.00000\n";
    if (coin(random)) lines += c + "tx-tone = <-\n";
    // Each round builds on the image of the one before, so a channel drawn twice is edited again
    // from its earlier state, which may be split or following.
    image = Imported(image, lines);
  }
  return image;
}

// The receive frequency typed on the channel screen.
CloneImage TypedOnTheScreen(CloneImage image, int index, const std::string& value) {
  const SettingField& f = model.fields[index];
  MemoryConsole console{80, 25};
  Ui ui;
  ui.console = &console;
  ui.menu_path = std::to_string(f.code);
  const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
  // The first character is the key that opens the input and goes to EditField directly; the rest
  // waits in the console with Enter behind it. "151.64000" becomes "1" and "51.64000\r". The keys
  // must be queued before EditField runs, as it reads them from there.
  console.Type(value.substr(1) + "\r");
  EditContext ctx{ui, image, def};
  // ShownText has lost its trailing blanks, so the text is padded back to the field's width for
  // the editor.
  EditField(ctx, field.field_kind, f.record, PadRight(field.width, ShownText(def, image, f)),
            value.substr(0, 1));
  // A notice would mean that the editor had something to say about the entry, and the comparison
  // would then not be of a plainly accepted value.
  EXPECT_EQ(ui.notice, "");
  return image;
}

TEST(LinkMark, AnEditedExportImportsAsTheSameEditOnTheScreen) {
  // The fixed seed makes the engine give the same numbers on each run, so a failing round can be
  // repeated.
  std::mt19937 random(23);
  std::uniform_int_distribution<int> channel(1, 24), step(0, 4000);
  for (int round = 0; round < 20; ++round) {
    const CloneImage image = EditorMade(random);
    const std::string key = Channel(channel(random)) + "receive-mhz";
    const std::string mhz = Trim(FormatDecimal(std::to_string(140 + step(random) * 0.005), 3, 5));
    const CloneImage imported = Imported(image, Replaced(Export(image), key, mhz));
    const CloneImage typed = TypedOnTheScreen(image, model.Find(key), mhz);
    // Comparing bytes is stricter than comparing shown values: it also covers what is stored for a
    // transmit side that shows only the mark.
    EXPECT_EQ(imported.bytes, typed.bytes) << key << " = " << mhz;
  }
}

}  // namespace
}  // namespace lmr

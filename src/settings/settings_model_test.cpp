/*
 * Checks that each key of the settings model is unique, comes out the same on a second build and
 * leads back to its own field. The tests read one shared model, built once from the bundled
 * definition. Those that need unusual texts change a copy of the definition and build another
 * model from it, so the shared one stays usable as the reference for field counts, codes and
 * columns. Key, Find and KeyIs are held against one another, so a mistake in making, looking up or
 * comparing a key shows as a disagreement.
 */
#include "settings/settings_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "image/conversions.h"
#include "settings/settings_test_fixture.h"

namespace lmr {
namespace {

// A line break separates words, as in "open-sq", unless the line ends in a hyphen. Blanks after
// that hyphen do not count, so "Trans- " still joins "mit", and with nothing left to join the
// hyphen is dropped, as in "re".
TEST(KeyWords, JoinsLowerCaseWordsAndHyphenatedLines) {
  struct Case {
    std::vector<std::string> lines;
    std::string key;
  } cases[] = {
      {{"Receive  ", "  MHz  "}, "receive-mhz"},
      {{"Trans- ", "mit"}, "transmit"},
      {{"5-tone", "decode"}, "5-tone-decode"},
      {{"DTMF * and # s"}, "dtmf-and-s"},
      {{"\xBA 01 \xB3"}, "01"},
      {{"Open", "sq."}, "open-sq"},
      {{"+(Plus)-"}, "plus"},
      {{"   ", "   "}, ""},
      {{"Re-", ""}, "re"},
  };
  // The first line labels a failure, so a case needs at least one line.
  for (const Case& c : cases) EXPECT_EQ(KeyWords(c.lines), c.key) << c.lines[0];
}

TEST(SettingsModel, KeysAreUniqueStableAndNamedFromTheScreens) {
  const SettingsModel& model = BundledModel();
  std::set<std::string> keys;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const std::string key = model.Key(static_cast<int>(i));
    EXPECT_TRUE(keys.emplace(key).second) << key;
    EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-."), std::string::npos)
        << key;
    EXPECT_EQ(model.Find(key), static_cast<int>(i)) << key;
    EXPECT_TRUE(model.KeyIs(static_cast<int>(i), key)) << key;
  }
  // A second build from the same definition must agree index by index, not just as a set of keys.
  const SettingsModel again = BuildSettingsModel(BundledDefinition());
  ASSERT_EQ(again.fields.size(), model.fields.size());
  for (size_t i = 0; i < model.fields.size(); ++i)
    EXPECT_EQ(again.Key(static_cast<int>(i)), model.Key(static_cast<int>(i)));

  // The first channel's first lines, as the screens name them.
  ASSERT_GT(model.fields.size(), 3u);
  EXPECT_EQ(model.Key(0), "channels.01.name");
  EXPECT_EQ(model.Key(1), "channels.01.receive-mhz");
  for (const char* key :
       {"channels.24.transmit-mhz", "code-table.17.code", "calls.07.ring", "key-banks.4.p5-hold",
        "general.squelch-level.value", "service.rx-data.value"}) {
    EXPECT_GE(model.Find(key), 0) << key;
  }
  // Entry 0 of the calls has no code of its own: that field has no key.
  EXPECT_LT(model.Find("calls.00.code"), 0);
}

// The model compares a key's prefix and suffix separately, in words that may overlap: the 12 bytes
// of "channels.01." are read as bytes 0-7 and 4-11. Changing one position at a time shows up a
// byte that no word covers.
TEST(SettingsModel, KeyIsAndFindTellEveryKeyFromItsNearMisses) {
  // Each byte changed, and the key cut short or run on: never the field's
  // key, and found only where it is another field's.
  const SettingsModel& model = BundledModel();
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string key = model.Key(index);
    std::vector<std::string> misses = {key.substr(0, key.size() - 1), key + "s", key + ".", ""};
    for (size_t at = 0; at < key.size(); ++at) {
      std::string miss = key;
      // An "x" becomes "y" so that the miss differs from the key at this position too.
      miss[at] = miss[at] == 'x' ? 'y' : 'x';
      misses.push_back(miss);
    }
    for (const std::string& miss : misses) {
      EXPECT_FALSE(model.KeyIs(index, miss)) << key << " / " << miss;
      const int found = model.Find(miss);
      // A miss may happen to be another field's key, so a hit counts as wrong only when the field
      // found has a different key.
      if (found >= 0) {
        EXPECT_EQ(model.Key(found), miss) << key;
      }
    }
  }
}

TEST(SettingsModel, AHeadingALineRepeatsIsNumbered) {
  // The transmit frequency's heading made the receive one's: the second
  // on each line is "-2"; a heading left blank is named by the field's number.
  Definition def = BundledDefinition();
  // The first field in export order belongs to the channel screen, so its code finds the screen to
  // alter.
  const int code = BundledModel().fields[0].code;
  const Screen& screen = def.screens[ScreenOf(code)];
  std::string& top = def.sheet_lines[screen.header.heading_lines[1]];
  const size_t transmit = top.find("Transmit ");
  ASSERT_NE(transmit, std::string::npos);
  // The replacement is padded to the same nine characters, so the headings after it keep their
  // columns; the blanks for "Pwr " do the same with four.
  top.replace(transmit, 9, "Receive  ");
  const size_t pwr = top.find("Pwr ");
  ASSERT_NE(pwr, std::string::npos);
  top.replace(pwr, 4, "    ");
  const SettingsModel model = BuildSettingsModel(def);
  const int rx = model.Find("channels.05.receive-mhz");
  const int tx = model.Find("channels.05.receive-mhz-2");
  ASSERT_GE(rx, 0);
  ASSERT_GE(tx, 0);
  EXPECT_EQ(model.fields[tx].role, Role::kTransmitFrequency);
  // The link to the receive side holds although both headings now read alike.
  EXPECT_EQ(model.fields[tx].partner, rx);
  // The number in the key counts from 1 while field counts from 0, so "6" is field 5.
  EXPECT_EQ(model.fields[model.Find("channels.05.6")].field, 5);
  EXPECT_EQ(model.Find("channels.05.transmit-mhz"), -1);
  EXPECT_TRUE(model.KeyIs(tx, "channels.05.receive-mhz-2"));
}

TEST(SettingsModel, KeysTheTextsRepeatAreNumberedInOrder) {
  // Every channel labelled alike: each key the line before had is numbered.
  Definition def = BundledDefinition();
  const int code = BundledModel().fields[0].code;
  for (std::string& label : def.screens[ScreenOf(code)].lines) label = "SAME";
  const SettingsModel model = BuildSettingsModel(def);
  ASSERT_EQ(model.fields.size(), BundledModel().fields.size());
  std::set<std::string> keys;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const std::string key = model.Key(static_cast<int>(i));
    EXPECT_TRUE(keys.emplace(key).second) << key;
    // The parts of a repeated key spell the plain "channels.same.name" on every line, so Find and
    // KeyIs must go by the renamed key to tell the lines apart.
    EXPECT_EQ(model.Find(key), static_cast<int>(i)) << key;
    EXPECT_TRUE(model.KeyIs(static_cast<int>(i), key)) << key;
  }
  EXPECT_EQ(model.Key(0), "channels.same.name");
  // The first line keeps the plain key and numbering starts at "-2" on the next line, 28 keyed
  // fields further on.
  EXPECT_EQ(model.Find("channels.same.name-2"), model.Find("channels.same.name") + 28);
  EXPECT_EQ(model.Find("channels.same.name-25"), -1);
  EXPECT_EQ(model.Find("channels.01.name"), -1);
  EXPECT_GE(model.Find("calls.07.ring"), 0);
}

TEST(SettingsModel, KeysFollowTheColumnsWhateverOrderTheFieldsComeIn) {
  // Every screen's fields given last first: each key names the same column.
  Definition def = BundledDefinition();
  for (Screen& screen : def.screens) std::reverse(screen.fields.begin(), screen.fields.end());
  const SettingsModel& model = BundledModel();
  const SettingsModel reversed = BuildSettingsModel(def);
  ASSERT_EQ(reversed.fields.size(), model.fields.size());
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const std::string key = model.Key(static_cast<int>(i));
    const int j = reversed.Find(key);
    ASSERT_GE(j, 0) << key;
    const SettingField& a = model.fields[i];
    const SettingField& b = reversed.fields[j];
    const int count = static_cast<int>(def.screens[ScreenOf(a.code)].fields.size());
    EXPECT_EQ(b.code, a.code) << key;
    EXPECT_EQ(b.record, a.record) << key;
    // Reversing moves index i to count - 1 - i, so of 10 fields the first becomes number 9. The
    // count takes in the screen's fields without a key, as they are reversed too.
    EXPECT_EQ(b.field, count - 1 - a.field) << key;
    EXPECT_EQ(b.role, a.role) << key;
    // A partner is an index into its own model, so the two are compared by key.
    if (a.partner >= 0) EXPECT_EQ(reversed.Key(b.partner), model.Key(a.partner)) << key;
  }
}

TEST(SettingsModel, ScreensTheMenuNamesAlikeGetTitlesOfTheirOwn) {
  // "A-2" by name, then "A" twice: the second "A" passes over "-2".
  Definition def = BundledDefinition();
  std::vector<MenuItem>& items = def.menus[3].items;
  ASSERT_GE(items.size(), 3u);
  items[0].label = "A-2";
  items[1].label = "A";
  items[2].label = "A";
  const SettingsModel model = BuildSettingsModel(def);
  ASSERT_EQ(model.fields.size(), BundledModel().fields.size());
  std::set<std::string> titles;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const std::string key = model.Key(static_cast<int>(i));
    // The title ends at the first "."; KeyWords treats a full stop as a separator, so a title
    // holds none itself.
    titles.insert(key.substr(0, key.find('.')));
    EXPECT_EQ(model.Find(key), static_cast<int>(i)) << key;
  }
  for (const char* title : {"a-2", "a", "a-3"}) EXPECT_EQ(titles.count(title), 1u) << title;
}

TEST(SettingsModel, OnlyTheServiceScreenNeedsReserveMode) {
  const SettingsModel& model = BundledModel();
  for (size_t i = 0; i < model.fields.size(); ++i) {
    // The rfind from position 0 tests for a key beginning with "service.". Equality checks both
    // ways: those fields are marked and the others are not.
    const std::string key = model.Key(static_cast<int>(i));
    EXPECT_EQ(model.fields[i].reserve_only, key.rfind("service.", 0) == 0) << key;
  }
}

TEST(SettingsModel, TransmitValuesNameTheirReceivePartners) {
  const SettingsModel& model = BundledModel();
  const SettingField& tx = model.fields[model.Find("channels.05.transmit-mhz")];
  ASSERT_GE(tx.partner, 0);
  EXPECT_EQ(model.Key(tx.partner), "channels.05.receive-mhz");
  const SettingField& tone = model.fields[model.Find("channels.05.tx-tone")];
  ASSERT_GE(tone.partner, 0);
  EXPECT_EQ(model.Key(tone.partner), "channels.05.rx-tone");
  // A field without a linked receive side has partner -1, which must not be used as an index.
  EXPECT_EQ(model.fields[model.Find("channels.05.name")].partner, -1);
}

}  // namespace
}  // namespace lmr

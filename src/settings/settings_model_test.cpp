#include "settings/settings_model.h"

#include <gtest/gtest.h>

#include <set>

#include "image/conversions.h"
#include "settings/settings_test_fixture.h"

namespace lmr {
namespace {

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
    EXPECT_EQ(model.Find(key), static_cast<int>(i)) << key;
    EXPECT_TRUE(model.KeyIs(static_cast<int>(i), key)) << key;
  }
  EXPECT_EQ(model.Key(0), "channels.same.name");
  EXPECT_EQ(model.Find("channels.same.name-2"), model.Find("channels.same.name") + 28);
  EXPECT_EQ(model.Find("channels.same.name-25"), -1);
  EXPECT_EQ(model.Find("channels.01.name"), -1);
  EXPECT_GE(model.Find("calls.07.ring"), 0);
}

TEST(SettingsModel, OnlyTheServiceScreenNeedsReserveMode) {
  const SettingsModel& model = BundledModel();
  for (size_t i = 0; i < model.fields.size(); ++i) {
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
  EXPECT_EQ(model.fields[model.Find("channels.05.name")].partner, -1);
}

}  // namespace
}  // namespace lmr

#include "settings/settings_model.h"

#include <gtest/gtest.h>

#include <set>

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
  for (const SettingField& f : model.fields) {
    EXPECT_TRUE(keys.emplace(f.key).second) << f.key;
    EXPECT_EQ(f.key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-."), std::string::npos)
        << f.key;
  }
  const SettingsModel again = BuildSettingsModel(BundledDefinition());
  ASSERT_EQ(again.fields.size(), model.fields.size());
  for (size_t i = 0; i < model.fields.size(); ++i)
    EXPECT_EQ(again.fields[i].key, model.fields[i].key);

  // The first channel's first lines, as the screens name them.
  ASSERT_GT(model.fields.size(), 3u);
  EXPECT_EQ(model.fields[0].key, "channels.01.name");
  EXPECT_EQ(model.fields[1].key, "channels.01.receive-mhz");
  for (const char* key :
       {"channels.24.transmit-mhz", "code-table.17.code", "calls.07.ring", "key-banks.4.p5-hold",
        "general.squelch-level.value", "service.rx-data.value"}) {
    EXPECT_GE(model.Find(key), 0) << key;
  }
  // Entry 0 of the calls has no code of its own: that field has no key.
  EXPECT_LT(model.Find("calls.00.code"), 0);
}

TEST(SettingsModel, OnlyTheServiceScreenNeedsReserveMode) {
  for (const SettingField& f : BundledModel().fields) {
    EXPECT_EQ(f.reserve_only, f.key.rfind("service.", 0) == 0) << f.key;
  }
}

TEST(SettingsModel, TransmitValuesNameTheirReceivePartners) {
  const SettingsModel& model = BundledModel();
  const SettingField& tx = model.fields[model.Find("channels.05.transmit-mhz")];
  ASSERT_GE(tx.partner, 0);
  EXPECT_EQ(model.fields[tx.partner].key, "channels.05.receive-mhz");
  const SettingField& tone = model.fields[model.Find("channels.05.tx-tone")];
  ASSERT_GE(tone.partner, 0);
  EXPECT_EQ(model.fields[tone.partner].key, "channels.05.rx-tone");
  EXPECT_EQ(model.fields[model.Find("channels.05.name")].partner, -1);
}

}  // namespace
}  // namespace lmr

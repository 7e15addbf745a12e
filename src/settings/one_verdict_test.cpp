// The edit screen and the import give one verdict on a value: typed with
// the keys or read from a file, it is stored alike or refused alike, for
// the same reason.
#include <gtest/gtest.h>

#include <map>

#include "editor/edit_field.h"
#include "fields/field_kinds.h"
#include "image/conversions.h"
#include "screen/codes.h"
#include "settings/field_value.h"
#include "settings/settings_test_fixture.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

const Definition& def = BundledDefinition();
const SettingsModel& model = BundledModel();

const ScreenField& FieldOf(const SettingField& f) {
  return def.screens[ScreenOf(f.code)].fields[f.field];
}

Rule RuleOf(const SettingField& f) {
  return KindOf(ResolveField(def.field_table, f.code, FieldOf(f).field_kind, f.record).kind).rule;
}

// The first field of each rule the bundled definition has.
std::map<Rule, int> FieldsByRule() {
  std::map<Rule, int> fields;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    fields.emplace(RuleOf(model.fields[i]), static_cast<int>(i));
  }
  return fields;
}

// What the screen did: the image and the status line.
struct Screen {
  CloneImage image;
  std::string notice;
};

// Each press is a first key on the field and the keys typed while its
// editor waits.
using Presses = std::vector<std::vector<std::string>>;

Screen OnTheScreen(CloneImage image, int index, const Presses& presses) {
  const SettingField& f = model.fields[index];
  MemoryConsole console{80, 25};
  Ui ui;
  ui.console = &console;
  ui.reserve_mode = true;
  ui.menu_path = std::to_string(f.code);
  EditContext ctx{ui, image, def};
  std::string notice;
  for (const std::vector<std::string>& keys : presses) {
    console.PushKeys(std::vector<std::string>(keys.begin() + 1, keys.end()));
    ui.notice.clear();
    EditField(ctx, FieldOf(f).field_kind, f.record,
              PadRight(FieldOf(f).width, ShownText(def, image, f)), keys[0]);
    EXPECT_EQ(console.PendingKeys(), 0u) << "keys left over";
    if (notice.empty()) notice = ui.notice;
  }
  return {image, notice};
}

// The keys that enter value: typed (its first key opens the input), a text
// retyped over the old one, a single digit chosen, or the flags toggled.
Presses KeysFor(Rule rule, const std::string& shown, const std::string& value, int length) {
  std::vector<std::string> keys;
  Presses toggles;
  switch (rule) {
    case Rule::kText:
    case Rule::kChannelName:
      keys = {KeyEnter, KeyHome};
      for (int i = 0; i < length + 2; ++i) keys.push_back(KeyDel);
      for (char c : value) keys.emplace_back(1, c);
      keys.push_back(KeyEnter);
      return {keys};
    case Rule::kDigit:
      return {{value}};
    case Rule::kByteFlagRow:
    case Rule::kNibbleFlagRow:
    case Rule::kBitRowFlags:
      for (size_t i = 0; i < shown.size() && i < value.size(); ++i) {
        if (shown[i] != value[i])
          toggles.push_back({std::string(1, shown[i] == '_' ? value[i] : shown[i])});
      }
      return toggles;
    default:
      for (char c : value) keys.emplace_back(1, c);
      keys.push_back(KeyEnter);
      return {keys};
  }
}

struct Case {
  Rule rule;
  std::vector<std::string> values;
};

const Case kCases[] = {
    {Rule::kFrequency, {"151.64000", "151.64", "INHIBIT", "1200", "151.6251", "14?", "1.5.5"}},
    {Rule::kTone, {"71.9", "023", "023I", "OFF", "67.1", "67", "028N", "300.0"}},
    {Rule::kOffset, {"-0.6", "+5", "0.0125", "150", "-150"}},
    {Rule::kCode, {"12345", "1*3", "9876543", "12a"}},
    {Rule::kFiveToneSystem, {"ZVEI1", "eea", "DAPL", "ZVEI9"}},
    {Rule::kDigit, {"A", "3", "0"}},
    {Rule::kText, {"HELLO", "A B", ""}},
    {Rule::kChannelName, {"PUMP", "  ch07", "ABCDEFGH"}},
    {Rule::kScaledByte, {"1.5", "0", "3", "0.1234", "1.2.3", "."}},
    {Rule::kScaledWord, {"12", "350", "1.4", "1.5"}},
    {Rule::kMillisecond, {"0.04", "0.3", "0.0405"}},
    {Rule::kHalvedNibble, {"5", "0", "9", "2.5"}},
    {Rule::kCount, {"5", "30", "0", "2."}},
    {Rule::kCountOrNone, {"5", "__", "30"}},
    {Rule::kEntryNumber, {"5", "5*", "OFF", "40", "O*"}},
    {Rule::kCallType, {"SGL", "OFF", "5", "40", "STN"}},
    {Rule::kBitList, {"Low", "high", "Lo", "Hi"}},
    {Rule::kTopBottom, {"BTM", "Top", "OFF", "TP"}},
    {Rule::kOnWithCall, {"ON", "OFF", "ON X"}},
    {Rule::kKeyFunction, {"Scan", "Lock", "Null", "Scanner"}},
    {Rule::kByteFlagRow, {"1_3_5_7", "1234567", "_______"}},
    {Rule::kNibbleFlagRow, {"1_3_", "1234", "____"}},
    {Rule::kBitRowFlags, {"0_2_4", "01234", "_____", "0__3_"}},
};

bool IsNote(const std::string& reason) {
  for (const char* start : {"the highest is", "the lowest is", "the step is"}) {
    if (reason.rfind(start, 0) == 0) return true;
  }
  return false;
}

TEST(OneVerdict, TheScreenAndTheImportStoreAndRefuseAlike) {
  const std::map<Rule, int> fields = FieldsByRule();
  const CloneImage base = SourceImage("examples/fleet-dispatch.cln");
  int compared = 0;
  int held = 0;  // stored as the limit or the step, with a note
  for (const Case& c : kCases) {
    auto found = fields.find(c.rule);
    if (found == fields.end()) continue;  // the bundled definition has no such field
    const int index = found->second;
    const SettingField& f = model.fields[index];
    const int length =
        ResolveField(def.field_table, f.code, FieldOf(f).field_kind, f.record).length;
    for (const std::string& value : c.values) {
      SCOPED_TRACE(model.Key(index) + " = \"" + value + "\"");
      const std::string shown = ShownText(def, base, f);
      const Presses keys = KeysFor(c.rule, shown, value, length);
      if (keys.empty() || value == shown) continue;  // the field shows the value already
      const Screen screen = OnTheScreen(base, index, keys);
      CloneImage imported = base;
      const EntryResult entry = EnterValue(model, def, imported, index, value);
      // The same note or reason, the screen's with the value before it.
      EXPECT_EQ(screen.notice, entry.reason.empty() ? "" : Trim(value) + ": " + entry.reason);
      if (entry.accepted) {
        EXPECT_TRUE(screen.image.bytes == imported.bytes) << "the bytes differ";
        held += IsNote(entry.reason) ? 1 : 0;
      } else {
        EXPECT_FALSE(IsNote(entry.reason));
        EXPECT_TRUE(imported.bytes == base.bytes) << "the import wrote";
        EXPECT_TRUE(screen.image.bytes == base.bytes) << "the screen wrote";
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 60);
  EXPECT_GT(held, 10);
}

}  // namespace
}  // namespace lmr

// The bundled LMR-24 files against the field kinds: the default image is a
// complete clone file, every editing rule is reachable, image fields lie
// inside the image and apart from each other, and the factory values show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definition/bundled_definition_fixture.h"
#include "definition/definition.h"
#include "fields/field_kinds.h"
#include "fields/format.h"
#include "fields/parse.h"
#include "image/clone_image.h"
#include "image/conversions.h"
#include "image/field_table.h"
#include "image/tone.h"

namespace lmr {
namespace {

std::string ReadData(const std::string& name) {
  return BundledDataText(name);
}

const Definition& Bundled() {
  return BundledDefinition();
}

// Returns only lines that a CR LF ends. Text after the last one is left out of the result and
// reported as a failure, so a truncated data file cannot pass as a shorter valid one.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size()) << "text after the last CR LF";
  return lines;
}

// The factory image as the clone-file lines give it.
CloneImage FactoryImage() {
  CloneImage image;
  std::vector<std::string> lines = SplitCrLf(ReadData("lmrconfig.INI"));
  // Data starts at index 2: the first two lines carry the model and the name text, not image
  // bytes.
  for (size_t i = 2; i < lines.size(); ++i) {
    // Columns 0-3 hold the address in hex and columns 4-5 the byte count, which is skipped here;
    // the data digits start at column 6.
    WriteBytes(image, static_cast<int>(HexValueUnsigned(lines[i].substr(0, 4))),
               HexToBytes(lines[i].substr(6)));
  }
  return image;
}

bool HasRule(int kind) {
  return KindOf(kind).rule != Rule::kNone;
}

// One value on one screen: the kind its rule dispatches on and where it lives.
struct Placed {
  int screen;  // 1..6
  int field;   // 1-based
  int record;  // 0-based
  ResolvedField at;
};

// Walks each field of each screen over all its lines and keeps those that resolve to a kind. The
// kind recorded is the resolved one, so on a grid screen it is the cell's kind and not the
// selector's. Field numbers are stored 1-based, so a reader must subtract 1 before indexing
// screen.fields.
std::vector<Placed> EveryValue(const Definition& def) {
  std::vector<Placed> out;
  for (int s = 1; s <= kScreenCount; ++s) {
    const Screen& screen = def.screens[s];
    for (size_t f = 0; f < screen.fields.size(); ++f) {
      for (int r = 0; r < screen.header.line_count; ++r) {
        ResolvedField at =
            ResolveField(def.field_table, ScreenCode(s), screen.fields[f].field_kind, r);
        if (at.kind != 0) out.push_back({s, static_cast<int>(f) + 1, r, at});
      }
    }
  }
  return out;
}

std::string Where(const Placed& p) {
  return "screen " + std::to_string(ScreenCode(p.screen)) + " field " + std::to_string(p.field) +
         " record " + std::to_string(p.record) + " kind " + std::to_string(p.at.kind);
}

// ---- Files ------------------------------------------------------------------

TEST(BundledFiles, DefaultImageIsACompleteCloneFile) {
  const Definition& def = Bundled();
  const std::vector<std::string> lines = SplitCrLf(ReadData("lmrconfig.INI"));
  // Two header lines and 64 data lines of 16 bytes make the 1024 bytes of addresses 0x000 to
  // 0x3FF.
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], def.model_code + def.model_version);
  // "#", the radio type and 15 characters of name text, compared with the image further down.
  ASSERT_EQ(lines[1].size(), 17u);
  EXPECT_EQ(lines[1].substr(0, 2), std::string("#") + def.radio_type);
  for (int i = 0; i < 64; ++i) {
    const std::string& line = lines[2 + i];
    // 4 address digits, 2 count digits and 32 data digits for 16 bytes.
    ASSERT_EQ(line.size(), 38u) << line;
    EXPECT_EQ(HexValueUnsigned(line.substr(0, 4)), static_cast<uint32_t>(16 * i));
    EXPECT_EQ(line.substr(4, 2), "10");
    EXPECT_TRUE(AllCharsIn(line, "0123456789ABCDEF")) << line;
  }
  const CloneImage image = FactoryImage();
  EXPECT_TRUE(ImageIsValid(image, def.model_code));
  EXPECT_EQ(lines[1].substr(2), ReadBytes(image, kNameTextAddress, kNameTextLength));
  // The factory state is already what the clean-up makes of it.
  CloneImage normal = image;
  NormalizeImage(normal, def.model_code);
  EXPECT_EQ(normal.bytes, image.bytes);
}

TEST(BundledDefinition, EveryRuleKindIsReachable) {
  const Definition& def = Bundled();
  std::set<int> reachable;
  // A set is enough here, as one place anywhere in the definition makes a kind reachable. The two
  // loops below check both directions: no rule without a field, and no resolved field without a
  // rule.
  for (const Placed& p : EveryValue(def)) reachable.insert(p.at.kind);
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    if (HasRule(kind)) {
      EXPECT_TRUE(reachable.count(kind)) << "kind " << kind;
    }
  }
  for (int kind : reachable) EXPECT_TRUE(HasRule(kind)) << "kind " << kind << " edits nothing";
  // The grid screens' own kinds only select grid rows.
  const int bases[] = {142, 140};
  // A selector kind less its base is the 1-based grid row: on screen index 5, kind 143 less 142
  // selects row 1. The rows match the screen's fields and the columns its lines, so each field and
  // line pair has a cell.
  const FieldGrid* grids[] = {&def.field_table.grid5, &def.field_table.grid6};
  for (int g = 0; g < 2; ++g) {
    const Screen& screen = def.screens[5 + g];
    EXPECT_EQ(grids[g]->rows, screen.header.field_count);
    EXPECT_EQ(grids[g]->cols, screen.header.line_count);
    for (const ScreenField& f : screen.fields) {
      EXPECT_FALSE(HasRule(f.field_kind)) << f.field_kind;
      EXPECT_GE(f.field_kind - bases[g], 1);
      EXPECT_LE(f.field_kind - bases[g], grids[g]->rows);
    }
  }
}

// ---- Image fields -----------------------------------------------------------

TEST(BundledDefinition, StoredFormsMatchTheFixedLocations) {
  const auto& fields = Bundled().field_table.fields;
  struct Expect {
    int kind, address, length, bit_a, bit_b, bit_c;
  };
  // Each row states where the fixed-location code expects a kind. A change to the definition that
  // moves one of them must fail here, because that code does not look the place up in the table. A
  // -1 leaves that item unchecked, as with the address of kind 90.
  const Expect cases[] = {
      {71, kChannelAddress, 3, 7, 6, -1},
      {73, kChannelAddress + kPartnerDistance, 3, 7, 6, -1},
      {72, kChannelAddress + 2, 2, 3, 2, 1},
      {74, kChannelAddress + 2 + kPartnerDistance, 2, 3, 2, 1},
      {65, kNameTextAddress, kNameTextLength, -1, -1, -1},
      {33, kGroupDigitAddress, 1, -1, -1, -1},
      {90, -1, 1, kBurstBit, -1, -1},
  };
  for (const Expect& e : cases) {
    const ImageField& f = fields[e.kind];
    SCOPED_TRACE("kind " + std::to_string(e.kind));
    if (e.address >= 0) {
      EXPECT_EQ(f.address, e.address);
    }
    EXPECT_EQ(f.length, e.length);
    if (e.bit_a >= 0) {
      EXPECT_EQ(f.bit_a, e.bit_a);
    }
    if (e.bit_b >= 0) {
      EXPECT_EQ(f.bit_b, e.bit_b);
    }
    if (e.bit_c >= 0) {
      EXPECT_EQ(f.bit_c, e.bit_c);
    }
  }
  // Lists kept in fewer bits repeat their last bit, so a choice writes only them.
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    const FieldKind& k = KindOf(kind);
    if (k.rule == Rule::kBitList && k.bits == 1) {
      EXPECT_EQ(fields[kind].bit_b, fields[kind].bit_a) << kind;
      EXPECT_EQ(fields[kind].bit_c, fields[kind].bit_a) << kind;
    }
    if (k.rule == Rule::kBitList && k.bits == 2) {
      EXPECT_EQ(fields[kind].bit_c, fields[kind].bit_b) << kind;
    }
    // A bit row covers exactly its digits.
    if (k.rule == Rule::kBitRowFlags) {
      // Both ends count, hence the + 1: the nine digits of kind 131 need bit_b = bit_a + 8.
      EXPECT_EQ(fields[kind].bit_b - fields[kind].bit_a + 1, static_cast<int>(k.digits.size()))
          << kind;
    }
  }
  // Kinds without a rule point nowhere.
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    if (!HasRule(kind)) {
      EXPECT_EQ(fields[kind].length, 0) << kind;
    }
  }
}

TEST(BundledDefinition, ValuesStayInsideTheImageAndApart) {
  const Definition& def = Bundled();
  // Maps each image bit to the first value that claimed it. The pointers refer to elements of the
  // vector below, so that vector must stay unchanged while the map is in use.
  std::map<std::pair<int, int>, const Placed*> taken;
  const std::vector<Placed> values = EveryValue(def);
  for (const Placed& p : values) {
    for (auto [address, bit] : CoveredBits(p.at, p.record)) {
      ASSERT_TRUE(address >= 0 && address <= 0x3FF) << Where(p);
      ASSERT_TRUE(bit >= 0 && bit <= 7) << Where(p);
      // Model code, first channel in use, the bits the clean-up clears, the marker.
      EXPECT_FALSE(address < kModelCodeAddress + kModelCodeLength || address == kUseCountAddress ||
                   address >= kMarkerAddress)
          << Where(p);
      EXPECT_FALSE(address == kFlagsAddress && (bit == 0 || bit == 3)) << Where(p);
      // This bit means "none" for the count, so another rule covering it would switch the count
      // off as a side effect.
      if (address == kNoPriorityChannel.address && bit == kNoPriorityChannel.bit) {
        EXPECT_EQ(KindOf(p.at.kind).rule, Rule::kCountOrNone);
      }
      // Bytes of the name text may be reached only through a name field that starts at their first
      // byte, not by a field that begins in the middle.
      if (address >= kNameTextAddress && address < kNameTextAddress + kNameTextLength) {
        EXPECT_EQ(p.at.address, kNameTextAddress) << Where(p);
        EXPECT_EQ(KindOf(p.at.kind).role, Role::kName) << Where(p);
      }
      // insert keeps the first owner when the bit is already taken and reports it through fresh,
      // so the two values can be compared.
      auto [it, fresh] = taken.insert({{address, bit}, &p});
      if (!fresh) {
        const Placed& other = *it->second;
        // One value may appear in several places, which gives the same kind at the same address.
        // Any other overlap would let editing one field change another.
        EXPECT_TRUE(other.at.kind == p.at.kind && other.at.address == p.at.address)
            << Where(p) << " and " << Where(other) << " share bit " << bit << " of " << address;
      }
    }
  }
  // Channel record i starts at kChannelAddress + 16 i, and its first bit marks it unused.
  for (const Placed& p : values) {
    if (KindOf(p.at.kind).role == Role::kReceiveFrequency) {
      EXPECT_EQ(p.at.address, kChannelAddress + 16 * p.record);
    }
  }
}

TEST(BundledDefinition, FactoryValuesShowWithoutStars) {
  const Definition& def = Bundled();
  const CloneImage image = FactoryImage();
  for (int s = 1; s <= kScreenCount; ++s) {
    const Screen& screen = def.screens[s];
    const FieldSource source{image, def.field_table, def.radio_type, ScreenCode(s)};
    for (size_t f = 0; f < screen.fields.size(); ++f) {
      for (int r = 0; r < screen.header.line_count; ++r) {
        const ScreenField& field = screen.fields[f];
        const auto [text, width] = FormatField(source, field.field_kind, r, field.width);
        const std::string where = "screen " + std::to_string(ScreenCode(s)) + " field " +
                                  std::to_string(f + 1) + " record " + std::to_string(r);
        // FormatField returns the rule's own width where the rule fixes one, so the screen
        // definition has to reserve exactly that many columns.
        EXPECT_EQ(width, field.width) << where << " changes its field width";
        // A star stands for a stored value out of range, an unused list code or the mark after an
        // entry number; the factory image may show none of these.
        EXPECT_EQ(text.find('*'), std::string::npos) << where << ": " << text;
        const ResolvedField at = ResolveField(def.field_table, ScreenCode(s), field.field_kind, r);
        if (at.kind != 0) {
          // Only resolved fields must fill their width; a field without a kind shows an empty
          // text.
          EXPECT_EQ(static_cast<int>(text.size()), field.width) << where;
        }
      }
    }
  }
}

// F1's facts come from the rule table, for every field of the definition.
TEST(BundledDefinition, EveryValueHasItsFactsAndParsesBackFromWhatItShows) {
  const Definition& def = Bundled();
  const CloneImage image = FactoryImage();
  std::map<int, std::string> facts;  // by kind
  for (const Placed& p : EveryValue(def)) {
    // A blocked field shows dashes instead of a value, so there is nothing to parse back.
    if (!HasRule(p.at.kind) || p.at.blocked) continue;
    const FieldSource source{image, def.field_table, def.radio_type, ScreenCode(p.screen)};
    const ScreenField& field = def.screens[p.screen].fields[p.field - 1];
    // emplace keeps the facts of the first field of each kind; later fields of that kind are only
    // checked for having some.
    facts.emplace(p.at.kind, FieldFacts(source, field.field_kind, p.record));
    EXPECT_NE(FieldFacts(source, field.field_kind, p.record), "") << Where(p);
    const std::string shown = FormatField(source, field.field_kind, p.record, field.width).text;
    // Only the padding on the right is cut, so the parser also has to accept the leading blanks of
    // right-aligned numbers.
    const Verdict v = ParseField(source, field.field_kind, p.record, TrimRight(shown));
    ASSERT_TRUE(v.accepted) << Where(p) << " \"" << shown << "\": " << v.reason;
    EXPECT_EQ(v.reason, "") << Where(p);
    const FieldSource after{v.image, def.field_table, def.radio_type, ScreenCode(p.screen)};
    // The round trip compares shown texts, not image bytes: storing what is shown must show the
    // same again.
    EXPECT_EQ(FormatField(after, field.field_kind, p.record, field.width).text, shown) << Where(p);
  }
  // Operator [] creates an empty text for a kind the loop did not meet, so a missing kind fails
  // these comparisons too.
  EXPECT_EQ(facts[169], "0 to 8");
  EXPECT_EQ(facts[93], "up to 8 characters");
  EXPECT_EQ(facts[36], "1 to 24");
  // The byte limit of 255 at scale 100 gives 2.55, and one stored step gives 0.01.
  EXPECT_EQ(facts[6], "0 to 2.55 in steps of 0.01");
  EXPECT_EQ(facts[79], "one of 2 items");
  EXPECT_EQ(facts[72], "OFF, 50 tones 67.0 to 254.1 Hz, DCS codes 000N to 777I");
  // The help box holds a line of 62 characters.
  for (const auto& [kind, text] : facts) EXPECT_LE(text.size(), 62u) << kind << ": " << text;
}

}  // namespace
}  // namespace lmr

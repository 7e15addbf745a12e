/*
 * Turns the channel records of a clone image into CSV rows and enters such rows back into an
 * image. Both directions start from Channels, which groups the model's field indexes by record, so
 * later steps work with one index per role and -1 where a record lacks the field. Export reads the
 * fields as text and derives Duplex, Offset and Tone from the pairs of frequencies and tones.
 * Import gathers the values of each row as key and text, then hands them to ApplySettings on a
 * copy of the image. That copy replaces the caller's image only when no fault was recorded.
 */
#include "settings/channel_csv.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "fields/field_kinds.h"
#include "image/conversions.h"
#include "platform/csv.h"
#include "platform/text.h"
#include "screen/codes.h"
#include "settings/field_value.h"
#include "settings/settings_text.h"

namespace lmr {
namespace {

// The order here must match the order of the cells ExportChannelCsv passes to CsvLine. Import
// looks columns up by name, so there the order does not matter.
constexpr const char* kColumns[] = {
    "Location", "Name",         "Frequency", "Duplex", "Offset", "Tone",  "rToneFreq", "cToneFreq",
    "DtcsCode", "DtcsPolarity", "Mode",      "TStep",  "Skip",   "Power", "Comment"};

// Placeholders such files carry in the tone columns a row does not use.
constexpr const char* kPlaceholderTone = "88.5";
// A real code can equal this text, so only the Tone column tells whether DtcsCode means anything
// in a row.
constexpr const char* kPlaceholderCode = "023";

// Differences up to this many MHz are written as Duplex + or -, larger ones
// as split.
constexpr int64_t kLargestOffset = 50 * 100000;

constexpr int64_t kUnitsPerMhz = 100000;  // frequencies are whole 10 Hz

// One channel: the model index of each of its role fields, or -1.
struct Channel {
  // Counts from 0, while the Location column counts from 1: record 0 is location 1.
  int record = 0;
  // These index model.fields. Test for -1 before using one directly; Value and the import's set do
  // that test themselves.
  int name = -1, receive = -1, transmit = -1, receive_tone = -1, transmit_tone = -1, power = -1,
      scan = -1;
};

// Collects the channels of a single screen, in ascending record order because the map sorts them.
// Import relies on that order when it takes the last channel as the upper limit in its message.
std::vector<Channel> Channels(const SettingsModel& model, bool reserve_mode) {
  std::vector<Channel> channels;
  int code = 0;
  // The first receive frequency field that counts in this mode decides the screen. Fields marked
  // reserve_only are passed over unless reserve_mode is set, so the two modes can settle on
  // different screens.
  for (const SettingField& f : model.fields) {
    if (f.role == Role::kReceiveFrequency && (reserve_mode || !f.reserve_only)) {
      code = f.code;
      break;
    }
  }
  std::map<int, Channel> by_record;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const SettingField& f = model.fields[i];
    if (f.code != code) continue;
    // Creates the entry on first sight of a record, with all roles at -1. If two fields of a
    // record share a role, the later one in the model wins.
    Channel& c = by_record[f.record];
    c.record = f.record;
    const int index = static_cast<int>(i);
    switch (f.role) {
      case Role::kName:
        c.name = index;
        break;
      case Role::kReceiveFrequency:
        c.receive = index;
        break;
      case Role::kTransmitFrequency:
        c.transmit = index;
        break;
      case Role::kReceiveTone:
        c.receive_tone = index;
        break;
      case Role::kTransmitTone:
        c.transmit_tone = index;
        break;
      case Role::kPowerLevel:
        c.power = index;
        break;
      case Role::kScanFlag:
        c.scan = index;
        break;
      default:  // not a column of the channel list
        break;
    }
  }
  // A record without a receive frequency field is no channel, even if it has a name or tones on
  // the same screen.
  for (const auto& [record, c] : by_record) {
    if (c.receive >= 0) channels.push_back(c);
  }
  return channels;
}

// A non-negative decimal number as a whole count of 10^-decimals (trailing
// zeros beyond them allowed); nullopt when it is not one.
std::optional<int64_t> ParseFixed(std::string_view text, int decimals) {
  const std::string t = Trim(text);
  const size_t point = t.find('.');
  const std::string whole = t.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
  // Drops only surplus zeros: "146.520000" fits five decimals, while "146.520001" keeps its sixth
  // digit and is refused below.
  while (static_cast<int>(fraction.size()) > decimals && fraction.back() == '0') {
    fraction.pop_back();
  }
  // Either side of the point may be empty, but not both, so ".5" passes and "." does not. A sign
  // fails the digit test, and the limit of six whole digits keeps the sum far inside int64_t.
  if (static_cast<int>(fraction.size()) > decimals || (whole.empty() && fraction.empty()) ||
      whole.size() > 6 || !std::all_of(whole.begin(), whole.end(), ::isdigit) ||
      !std::all_of(fraction.begin(), fraction.end(), ::isdigit)) {
    return std::nullopt;
  }
  fraction.resize(decimals, '0');
  int64_t n = 0;
  for (char c : whole + fraction) n = n * 10 + (c - '0');
  return n;
}

// Frequencies are whole 10 Hz: five decimals of MHz.
std::optional<int64_t> ParseMhz(std::string_view text) {
  return ParseFixed(text, 5);
}

// Works for 5 or 6 decimals only, and for values of 0 or more. The remainder is already in the
// fifth decimal, so six decimals need a factor of 10: 16300625 gives 163 and 6250, printed as
// "163.006250".
std::string MhzText(int64_t units, int decimals) {
  char text[32];
  const int64_t fraction = units % kUnitsPerMhz * (decimals == 6 ? 10 : 1);
  std::snprintf(text, sizeof text, "%lld.%0*lld", static_cast<long long>(units / kUnitsPerMhz),
                decimals, static_cast<long long>(fraction));
  return text;
}

// The default kind is kOther, so text that ParseTone does not recognize, including the empty text
// of an absent field, stays apart from a tone that is off.
struct Tone {
  enum Kind { kOff, kCtcss, kDcs, kOther } kind = kOther;
  std::string value;    // "67.0" or the three DCS digits
  char polarity = 'N';  // DCS: N or R
};

// A tone as the tone field shows it: OFF, a CTCSS tone, a DCS code with its
// polarity letter (N normal, I inverted).
Tone ParseTone(std::string_view shown) {
  const std::string t = Trim(shown);
  Tone tone;
  if (t == "OFF") {
    tone.kind = Tone::kOff;
  } else if (t.find('.') != std::string::npos && ParseMhz(t)) {
    tone.kind = Tone::kCtcss;
    tone.value = t;
  } else if (t.size() == 4 && std::all_of(t.begin(), t.begin() + 3, ::isdigit) &&
             (t[3] == 'N' || t[3] == 'I')) {
    tone.kind = Tone::kDcs;
    tone.value = t.substr(0, 3);
    tone.polarity = t[3] == 'I' ? 'R' : 'N';
  }
  return tone;
}

// An absent field reads as empty text, which the parsers above treat as no number and no known
// tone. Names must not go through here, because Trim would take their leading blanks.
std::string Value(const SettingsModel& model, const Definition& def, const CloneImage& image,
                  int index) {
  return index < 0 ? std::string() : Trim(LinkedValue(model, def, image, index));
}

// Finds the screen field behind a model index and resolves its kind for that field's own record.
ResolvedField Resolved(const SettingsModel& model, const Definition& def, int index) {
  const SettingField& f = model.fields[index];
  const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
  return ResolveField(def.field_table, f.code, field.field_kind, f.record);
}

// The items of a list field, in code order, blanks around them dropped.
std::vector<std::string> Items(const SettingsModel& model, const Definition& def, int index) {
  const ResolvedField r = Resolved(model, def, index);
  const std::string_view list = ItemList(r.kind, def.radio_type);
  const int width = KindOf(r.kind).item_width;
  std::vector<std::string> items;
  for (size_t at = 0; width > 0 && at + width <= list.size(); at += width) {
    items.push_back(Trim(list.substr(at, width)));
  }
  return items;
}

// A power in watts ("5.0W", "0.5 W"), in milliwatts; nullopt for a level's name.
std::optional<int64_t> Milliwatts(std::string_view cell) {
  std::string t = ToUpper(Trim(cell));
  if (t.size() < 2 || t.back() != 'W') return std::nullopt;
  t.pop_back();
  return ParseFixed(t, 3);
}

}  // namespace

// Writes one row per channel whose receive field holds a number. Nothing here fails: what the
// layout cannot express becomes a warning and the row is still written.
std::string ExportChannelCsv(const SettingsModel& model, const Definition& def, bool reserve_mode,
                             const CloneImage& image, std::vector<std::string>& warnings) {
  std::string out = CsvLine(std::vector<std::string>(std::begin(kColumns), std::end(kColumns)));
  for (const Channel& c : Channels(model, reserve_mode)) {
    const std::string location = std::to_string(c.record + 1);
    const std::optional<int64_t> receive = ParseMhz(Value(model, def, image, c.receive));
    if (!receive) continue;  // not in use
    std::string duplex;
    int64_t offset = 0;
    const std::string tx_text = Value(model, def, image, c.transmit);
    // Without a transmit field Duplex stays empty, as it does for equal frequencies. A transmit
    // field whose text is no number, such as INHIBIT, gives "off".
    if (c.transmit >= 0) {
      const std::optional<int64_t> transmit = ParseMhz(tx_text);
      if (!transmit) {
        duplex = "off";
      } else if (*transmit != *receive) {
        const int64_t d = *transmit - *receive;
        // For receive 158.73 and transmit 153.93 the difference is -480000 units, so Duplex is "-"
        // and Offset 4.800000. A difference of exactly 50 MHz still counts as + or -.
        duplex = d > kLargestOffset || -d > kLargestOffset ? "split" : d > 0 ? "+" : "-";
        // For split, the Offset column carries the transmit frequency itself, not a difference.
        // This reads duplex, so it has to follow the line that sets it.
        offset = duplex == "split" ? *transmit : std::max(d, -d);
      }
    }
    const Tone rx = ParseTone(Value(model, def, image, c.receive_tone));
    const Tone tx = ParseTone(Value(model, def, image, c.transmit_tone));
    std::string mode;
    // Each tone column starts with its placeholder, and the branches below overwrite only the
    // columns their mode uses.
    std::string r_tone = kPlaceholderTone;
    std::string c_tone = kPlaceholderTone;
    std::string code = kPlaceholderCode;
    std::string polarity = "NN";
    // A channel with no tone fields at all leaves Tone empty, like one with both tones off. If
    // just one field is absent its tone is kOther, which ends in the Cross branch.
    if (c.receive_tone < 0 && c.transmit_tone < 0) {
    } else if (rx.kind == Tone::kOff && tx.kind == Tone::kOff) {
    } else if (tx.kind == Tone::kCtcss && rx.kind == Tone::kOff) {
      mode = "Tone";
      r_tone = tx.value;
    } else if (tx.kind == Tone::kCtcss && rx.kind == Tone::kCtcss && tx.value == rx.value) {
      mode = "TSQL";
      r_tone = c_tone = tx.value;
    } else if (tx.kind == Tone::kDcs && rx.kind == Tone::kDcs && tx.value == rx.value) {
      mode = "DTCS";
      code = tx.value;
      // The transmit letter comes first and the receive letter second; import splits the pair in
      // the same order.
      polarity = {tx.polarity, rx.polarity};
    } else {
      mode = "Cross";
      if (tx.kind == Tone::kCtcss) r_tone = tx.value;
      if (rx.kind == Tone::kCtcss) c_tone = rx.value;
      // The row has a single code column, so when both sides are DCS the transmit code is the one
      // written. The warning below carries both tones in full.
      if (tx.kind == Tone::kDcs || rx.kind == Tone::kDcs) {
        code = tx.kind == Tone::kDcs ? tx.value : rx.value;
      }
      warnings.push_back("location " + location + ": tones TX " +
                         Value(model, def, image, c.transmit_tone) + ", RX " +
                         Value(model, def, image, c.receive_tone) +
                         " fit no Tone mode of the layout; written as Cross");
    }
    // FieldValue is used directly so that leading blanks of the name survive into the cell.
    const std::string name = c.name < 0 ? "" : FieldValue(model, def, image, c.name);
    // The first item of the scan flag's list stands for scan off; import picks the same item for
    // Skip "S". The comparison ignores case.
    const bool skipped = c.scan >= 0 && ToUpper(Value(model, def, image, c.scan)) ==
                                            ToUpper(Items(model, def, c.scan)[0]);
    // The step is derived from the frequency: 500 units are 5 kHz, so 146.52 divides evenly and
    // gives 5.00, while 163.00625 leaves 125 and gives 6.25. FormulaSafe guards the name cell, and
    // TextFromCell takes its mark off again on import.
    out += CsvLine({location, FormulaSafe(ToUtf8(name)), MhzText(*receive, 6), duplex,
                    MhzText(offset, 6), mode, r_tone, c_tone, code, polarity, "FM",
                    *receive % 500 == 0 ? "5.00" : "6.25", skipped ? "S" : "",
                    ToUtf8(Value(model, def, image, c.power)), ""});
  }
  return out;
}

namespace {

// The columns of the header, by name (case ignored).
struct Header {
  // Keys are upper case, so lookups must convert the name first, as Text does.
  std::map<std::string, size_t> columns;

  std::optional<std::string> Cell(const CsvRecord& row, const char* name) const {
    const std::optional<std::string> text = Text(row, name);
    return text ? std::optional<std::string>(Trim(*text)) : std::nullopt;
  }

  // The cell without trailing blanks; leading ones belong to a name.
  std::optional<std::string> Text(const CsvRecord& row, const char* name) const {
    auto it = columns.find(ToUpper(name));
    if (it == columns.end()) return std::nullopt;
    return it->second < row.fields.size() ? TrimRight(row.fields[it->second]) : std::string();
  }
};

// Keeps the cell next to the value made from it, so that a refusal can quote what the user wrote
// instead of the converted text.
struct RowEntry {
  int index;           // model field
  std::string column;  // what the refusal names
  std::string cell;    // the CSV text behind the value
  std::string value;   // code page 437
};

}  // namespace

// Works in two passes: the first checks cells and gathers values without touching an image, the
// second applies them to a copy. Faults of both passes are collected so that one run can report
// many rows.
bool ImportChannelCsv(const SettingsModel& model, const Definition& def, const CsvImport& how,
                      CloneImage& image, std::string_view text, std::string_view source,
                      std::vector<std::string>& refused, std::vector<std::string>* warnings) {
  const bool reserve_mode = how.reserve_mode;
  const std::vector<CsvRecord> records = ParseCsv(StripBom(text), /*skip_comments=*/true);
  std::vector<std::pair<int, std::string>> faults;  // line, what
  auto refuse = [&](int line, const std::string& what) { faults.emplace_back(line, what); };
  // Puts the faults in line order, because those from ApplySettings arrive after the ones from the
  // row checks. It returns false so that callers can return its result directly.
  auto report = [&] {
    // Cells are the file's own text: through code page 437 their control
    // characters become glyphs, so a report never drives the terminal.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, what] : faults) {
      refused.push_back(std::string(source) + ":" + std::to_string(line) + ": " +
                        ToUtf8(FromUtf8(what)));
    }
    return false;
  };
  if (records.empty()) {
    refuse(1, "no header line");
    return report();
  }
  Header header;
  for (size_t i = 0; i < records[0].fields.size(); ++i) {
    // If a column name occurs twice, emplace keeps the first and the later one is not read.
    header.columns.emplace(ToUpper(Trim(records[0].fields[i])), i);
  }
  // The row loop dereferences the Location cell without a test, which holds only because of this
  // check.
  if (!header.columns.count("LOCATION")) {
    refuse(records[0].line, "the header names no Location column");
    return report();
  }
  const std::vector<Channel> channels = Channels(model, reserve_mode);
  if (channels.empty()) {
    refuse(records[0].line, "the definition has no channel screen");
    return report();
  }

  // Watt values map onto the power levels by rank, the highest first.
  std::vector<int64_t> watts;
  // Ranks need every watt value of the file, so this pass must finish before any row is converted.
  for (size_t r = 1; r < records.size(); ++r) {
    if (auto power = header.Cell(records[r], "Power")) {
      if (auto mw = Milliwatts(*power)) watts.push_back(*mw);
    }
  }
  // Descending and without repeats, the index is the rank: 5.0W, 1.0W and 5W become 5000 and 1000.
  std::sort(watts.rbegin(), watts.rend());
  watts.erase(std::unique(watts.begin(), watts.end()), watts.end());

  std::vector<SettingLine> lines;
  std::vector<std::pair<int, std::string>> noted;  // line, warning: names cut, values held
  // Refusals and notes from ApplySettings carry a key and a line; joined with "@" they lead back
  // to the column and cell.
  std::map<std::string, RowEntry> by_key_line;     // "key@line" -> what it came from
  std::map<int, int> rows_of_channel;              // record -> line
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& row = records[r];
    // A spreadsheet writes a cleared row as its commas.
    if (std::all_of(row.fields.begin(), row.fields.end(),
                    [](const std::string& cell) { return Trim(cell).empty(); })) {
      continue;
    }
    const std::string location = *header.Cell(row, "Location");
    int n = 0;
    const auto [end, ec] = std::from_chars(location.data(), location.data() + location.size(), n);
    // The whole cell must be consumed, so "3x" is refused as well as text and numbers too large
    // for int.
    if (ec != std::errc() || end != location.data() + location.size()) {
      refuse(row.line, "Location \"" + location + "\" is not a channel number");
      continue;
    }
    auto channel = std::find_if(channels.begin(), channels.end(),
                                [n](const Channel& c) { return c.record + 1 == n; });
    if (channel == channels.end()) {
      refuse(row.line, "location " + location + " is beyond the channels (1 to " +
                           std::to_string(channels.back().record + 1) + ")");
      continue;
    }
    const std::string where = "location " + location + ": ";
    // The channel is claimed before its cells are checked, so a second row for it is refused even
    // when the first turns out bad.
    if (auto [at, fresh] = rows_of_channel.emplace(channel->record, row.line); !fresh) {
      refuse(row.line, where + "listed on line " + std::to_string(at->second) + " already");
      continue;
    }
    std::vector<RowEntry> entries;
    bool bad = false;
    // Marks the row but does not leave it, so the remaining columns are still checked and one row
    // can report several faults.
    auto fail = [&](const std::string& why) {
      refuse(row.line, where + why);
      bad = true;
    };
    // Entries wait here until the whole row has been checked. An index of -1 makes the row fail
    // instead of dropping the value silently.
    auto set = [&](int index, const char* column, const std::string& cell, std::string value) {
      if (index < 0) {
        fail(std::string("the channel has no field for ") + column);
        return;
      }
      entries.push_back({index, column, cell, std::move(value)});
    };

    if (auto name = header.Text(row, "Name")) {
      std::string value = FromUtf8(TextFromCell(*name));
      const int length = channel->name < 0 ? 0 : Resolved(model, def, channel->name).length;
      // Measured after conversion to code page 437, where a character is one byte, so the cut
      // cannot split one. Without truncate_names the long name goes on to ApplySettings, which
      // refuses it.
      if (how.truncate_names && channel->name >= 0 && static_cast<int>(value.size()) > length) {
        value.resize(length);
        noted.emplace_back(row.line, std::string(source) + ":" + std::to_string(row.line) + ": " +
                                         where + "Name \"" + ToUtf8(FromUtf8(*name)) +
                                         "\" cut to \"" + ToUtf8(value) + "\" (the field holds " +
                                         std::to_string(length) + " characters)");
      }
      set(channel->name, "Name", *name, value);
    }
    std::optional<int64_t> receive;
    if (auto freq = header.Cell(row, "Frequency")) {
      receive = ParseMhz(*freq);
      if (!receive) {
        fail("Frequency \"" + *freq + "\" is not a frequency in MHz (whole 10 Hz)");
      } else {
        set(channel->receive, "Frequency", *freq, MhzText(*receive, 5));
      }
    } else {
      // Without a Frequency column, a Duplex of + or - is reckoned from the frequency the channel
      // already has.
      receive = ParseMhz(Value(model, def, image, channel->receive));
    }
    if (auto duplex = header.Cell(row, "Duplex")) {
      const std::optional<std::string> offset_cell = header.Cell(row, "Offset");
      // A missing or unreadable Offset is a fault only for +, - and split; the other Duplex values
      // ignore it.
      const std::optional<int64_t> offset = offset_cell ? ParseMhz(*offset_cell) : std::nullopt;
      std::optional<int64_t> transmit;
      std::string tx_value;
      // Tested ahead of the receive frequency, because switching transmit off needs none.
      if (*duplex == "off") {
        tx_value = "INHIBIT";
      } else if (!receive && !bad) {
        fail("Duplex \"" + *duplex + "\" needs a receive frequency");
      } else if (duplex->empty()) {
        // Enters the link mark, not a copy of the number; the transmit field then reads as the
        // receive frequency.
        tx_value = kLinkMark;
      } else if (*duplex == "+" || *duplex == "-" || *duplex == "split") {
        if (!offset) {
          fail("Duplex \"" + *duplex + "\" needs an Offset in MHz, not \"" +
               offset_cell.value_or("") + "\"");
        } else if (*duplex == "split") {
          transmit = offset;
        } else {
          // 146.94 with "-" and 0.6 is 14694000 - 60000 = 14634000, entered as "146.34000".
          transmit = *duplex == "+" ? *receive + *offset : *receive - *offset;
          if (*transmit < 0) fail("the transmit frequency would be below 0");
        }
      } else {
        fail("Duplex \"" + *duplex + "\" is not one of \"\", +, -, split, off");
      }
      if (transmit) tx_value = MhzText(*transmit, 5);
      // tx_value is still empty when a check above failed, and then there is nothing to enter.
      if (!tx_value.empty()) set(channel->transmit, "Duplex", *duplex, tx_value);
    }
    if (auto mode = header.Cell(row, "Tone")) {
      auto tone = [&](const char* column) -> std::string {
        const std::string cell = header.Cell(row, column).value_or("");
        // Brings a tone to exactly one decimal: "67" and "67.00" both become 670 tenths and then
        // "67.0". Whether it is a tone the radio has is left to ApplySettings.
        const std::optional<int64_t> tenths = ParseFixed(cell, 1);
        if (!tenths) {
          fail(std::string(column) + " \"" + cell + "\" is not a tone in Hz");
          return "";
        }
        return std::to_string(*tenths / 10) + "." + std::to_string(*tenths % 10);
      };
      std::string rx, tx;
      if (mode->empty()) {
        rx = tx = "OFF";
      } else if (*mode == "Tone") {
        tx = tone("rToneFreq");
        rx = "OFF";
      } else if (*mode == "TSQL") {
        // Only cToneFreq is read, for both directions, although export fills both tone columns.
        rx = tx = tone("cToneFreq");
      } else if (*mode == "DTCS") {
        std::string code = header.Cell(row, "DtcsCode").value_or("");
        // NN stands in only when the column is absent; an empty cell fails the length check below.
        const std::string polarity = header.Cell(row, "DtcsPolarity").value_or("NN");
        while (!code.empty() && code.size() < 3) code = "0" + code;
        // Gives an empty string for a letter other than N or R, which the polarity check tests
        // for.
        auto letter = [](char p) { return p == 'N' ? "N" : p == 'R' ? "I" : ""; };
        if (code.size() != 3 ||
            !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '7'; })) {
          fail("DtcsCode \"" + code + "\" is not a code of three octal digits");
        } else if (polarity.size() != 2 || !*letter(polarity[0]) || !*letter(polarity[1])) {
          fail("DtcsPolarity \"" + polarity + "\" is not NN, NR, RN or RR");
        } else {
          // With code 754 and polarity NR, transmit becomes "754N" and receive "754I".
          tx = code + letter(polarity[0]);
          rx = code + letter(polarity[1]);
        }
      } else {
        fail("Tone \"" + *mode + "\": the channel holds only \"\" (none), Tone, TSQL and DTCS");
      }
      if (!rx.empty()) set(channel->receive_tone, "Tone", *mode, rx);
      if (!tx.empty()) set(channel->transmit_tone, "Tone", *mode, tx);
    }
    // An empty Power cell keeps the channel's level, unlike an empty Skip or Tone cell, which sets
    // a value.
    if (auto power = header.Cell(row, "Power"); power && !power->empty()) {
      std::string level = FromUtf8(*power);
      if (auto mw = Milliwatts(*power); mw && channel->power >= 0) {
        const std::vector<std::string> levels = Items(model, def, channel->power);
        // The value is always found, since the earlier pass collected it from this same column.
        const size_t rank = std::find(watts.begin(), watts.end(), *mw) - watts.begin();
        // Ranks past the last level take the lowest one: with two levels, 4W, 2.5W and 0.5W become
        // the first, second and second.
        if (!levels.empty()) level = levels[std::min(rank, levels.size() - 1)];
      }
      set(channel->power, "Power", *power, level);
    }
    if (auto skip = header.Cell(row, "Skip")) {
      if (channel->scan < 0 && !skip->empty()) {
        fail("the channel has no scan flag for Skip");
      } else if (channel->scan >= 0 && (skip->empty() || ToUpper(*skip) == "S")) {
        const std::vector<std::string> items = Items(model, def, channel->scan);
        // Item 0 is scan off and item 1 scan on. A list with fewer than two items leaves the flag
        // as it is.
        if (items.size() >= 2) set(channel->scan, "Skip", *skip, items[skip->empty() ? 1 : 0]);
      } else if (channel->scan >= 0) {
        fail("Skip \"" + *skip + "\" is not S (scan off) or empty (scan on)");
      }
    }
    // One fault drops all values of the row. The other rows still go to ApplySettings, so their
    // refusals appear in the same report.
    if (bad) continue;
    for (RowEntry& e : entries) {
      const std::string key = model.Key(e.index);
      by_key_line.emplace(key + "@" + std::to_string(row.line), e);
      lines.push_back({row.line, key, e.value});
    }
  }
  // ApplySettings writes into this copy, so values it accepted before a refusal never reach the
  // caller's image.
  CloneImage work = image;
  std::map<int, bool> row_refused;  // one reason per row: the first
  std::vector<Refusal> notes;
  for (const Refusal& r : ApplySettings(model, def, reserve_mode, work, lines, &notes)) {
    // emplace reports whether the line is new, so later refusals of the same row are passed over.
    if (!row_refused.emplace(r.line, true).second) continue;
    const auto it = by_key_line.find(r.key + "@" + std::to_string(r.line));
    const std::string location =
        it == by_key_line.end() ? "" : std::to_string(model.fields[it->second.index].record + 1);
    const std::string what =
        it == by_key_line.end() ? r.key : it->second.column + " \"" + it->second.cell + "\"";
    refuse(r.line, "location " + location + ": " + what + " refused: " + r.reason);
  }
  // Leaving here also drops the collected warnings; they are handed out only when the import
  // succeeds.
  if (!faults.empty()) return report();
  for (const Refusal& n : notes) {
    const auto it = by_key_line.find(n.key + "@" + std::to_string(n.line));
    if (it == by_key_line.end()) continue;
    noted.emplace_back(n.line, std::string(source) + ":" + std::to_string(n.line) + ": location " +
                                   std::to_string(model.fields[it->second.index].record + 1) +
                                   ": " + it->second.column + " \"" +
                                   ToUtf8(FromUtf8(it->second.cell)) + "\" stored: " + n.reason);
  }
  // Name cuts were noted during the row pass and stored values after it, so sorting brings them
  // together by line. The stable sort keeps a row's name cut ahead of its other notes.
  std::stable_sort(noted.begin(), noted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, text] : noted) {
    if (warnings) warnings->push_back(text);
  }
  // The only place where the caller's image changes.
  image = work;
  return true;
}

}  // namespace lmr

/*
 * Turns the rule of a field kind into key help: a list of lines for the help box and a short text
 * for the hint line. Both are drawn from one switch, which keeps a field's title, key lines and
 * hint side by side, and the keys of the screen are added after those of the field. An empty title
 * marks a field that cannot be changed. Nothing is kept between calls. A separate check tells
 * whether "?" has to stay a typed character instead of opening the help.
 */
#include "editor/field_help.h"

namespace lmr {

namespace {

// HelpOf fills this by position, so the order title, keys, hint must stay. In keys the text starts
// after nine characters, and a line that continues another begins with nine spaces to keep the
// column.
struct Help {
  std::string title;
  std::vector<std::string> keys;
  std::string hint;
};

// These rules share the "Number" help at the end of HelpOf. A numeric rule missing here, and
// without a case there, would be shown as a field that cannot be changed.
bool IsNumber(Rule rule) {
  switch (rule) {
    case Rule::kScaledByte:
    case Rule::kScaledWord:
    case Rule::kMillisecond:
    case Rule::kHalvedNibble:
    case Rule::kCount:
    case Rule::kCountOrNone:
    case Rule::kEntryNumber:
      return true;
    default:
      return false;
  }
}

// Rules with help of their own return from the switch; the others fall out of it and are either
// numbers or not editable.
Help HelpOf(const FieldKind& kind) {
  const std::string step = "Space    the next item, stored at once; Backspace the one before";
  switch (kind.rule) {
    case Rule::kFrequency:
      return {"Frequency",
              {"0-9 .    type megahertz, as 145.125: on the 5 or 6.25 kHz step",
               "Space    inhibit the channel, or bring it back (also Backspace)",
               "# or =   copy the other side: transmit from receive, and back",
               "<-       shown on the transmit side while it follows the receive side"},
              "0-9 . MHz  Enter store  Space inhibit  # copy"};
    case Rule::kTone:
      return {"Tone",
              {"Space    the next tone, stored at once; Backspace the one before",
               "Enter    the list of tones",
               "0-9 .    type a tone with its point (67.0), OFF, or a DCS code (023N)",
               "# or =   copy the other side: transmit from receive, and back",
               "<-       shown on the transmit side while it follows the receive side"},
              "Space step  Enter list  67.0 023N OFF  # copy"};
    case Rule::kOffset:
      return {"Offset",
              {"0-9 . -  type megahertz, a multiple of 0.025, as -0.6"},
              "-0.6 MHz  Enter store"};
    case Rule::kCode:
      return {"5-tone code",
              {"0-9 A-E  type up to seven digits; * or G is the group digit"},
              "0-9 A-E * G  Enter store"};
    case Rule::kDigit:
      return {"Digit",
              {"Space    the next digit, stored at once; Backspace the one before",
               "0-9 A-F  that digit"},
              "Space step  0-9 A-F digit"};
    case Rule::kText: {
      Help help{"Text", {"type     the text; Enter stores it"}, "type text  Enter store"};
      // Only a text with a flag can be switched off while its characters stay, so Tab is offered
      // just for those.
      if (kind.flag != nullptr) {
        help.keys.push_back("Tab      switch the text on or off, keeping it");
        help.hint += "  Tab on/off";
      }
      return help;
    }
    case Rule::kChannelName:
      return {"Channel name",
              {"type     the name; typing starts in the third column (the radio's",
               "         convention), Home goes to the first two; Enter stores it",
               "Tab      propose a name: ch and the number, the channel's 5-tone code",
               "         (each Tab the next proposal)"},
              "type name  Tab propose  Enter store"};
    case Rule::kFiveToneSystem:
    case Rule::kBitList:
    case Rule::kTopBottom:
    case Rule::kOnWithCall:
    case Rule::kKeyFunction:
      return {
          "Choice",
          {step, "Enter    the list of items", "A-Z      type the start of an item, then Enter"},
          "Space step  Enter list  type to choose"};
    case Rule::kCallType:
      return {"Call type",
              {step, "Enter    the list: OFF, STN, SGL", "0-9      type an entry number, 1-32"},
              "Space step  Enter list  1-32 entry"};
    case Rule::kByteFlagRow:
    case Rule::kNibbleFlagRow:
    case Rule::kBitRowFlags:
      return {"Flags",
              {"digit    switch its flag on or off", "+        all on;  -  all off"},
              "digit on/off  + all on  - all off"};
    default:
      break;
  }
  if (IsNumber(kind.rule)) {
    Help help{"Number",
              {"0-9 .    type the value in the unit shown; Enter stores it",
               "         a value beyond the range is stored as the nearest one allowed"},
              "0-9 . value  Enter store"};
    // An entry number can be OFF whether or not its kind says so; the other numbers need kind.off.
    if (kind.off || kind.rule == Rule::kEntryNumber) {
      help.keys.push_back("Space    OFF, or back on (also Backspace, or type OFF)");
      help.hint += "  Space OFF";
    }
    if (kind.rule == Rule::kEntryNumber) help.keys.push_back("*        the mark, on or off");
    if (kind.rule == Rule::kCountOrNone) {
      help.keys.push_back("Space    none, or back (also Backspace, or type _)");
      help.hint += "  Space none";
    }
    return help;
  }
  // The empty title makes FieldHelp leave out the typing keys, and the empty hint makes FieldHint
  // show the screen keys alone.
  return {"", {"This field cannot be changed."}, ""};
}

}  // namespace

std::vector<std::string> FieldHelp(const FieldKind& kind, std::string_view values) {
  Help help = HelpOf(kind);
  std::vector<std::string> lines;
  lines.push_back(help.title.empty() ? "This field" : help.title);
  // "Values" is padded to the same nine characters as the key names, so the values line up with
  // the key texts below.
  if (!values.empty()) lines.push_back("  Values   " + std::string(values));
  for (std::string& line : help.keys) lines.push_back("  " + line);
  if (!help.title.empty()) {
    lines.push_back("  Enter    store what is typed;  Esc  leave the field as it was");
    lines.push_back("  Ins      insert or overtype while typing");
  }
  lines.push_back("");
  lines.push_back("The screen");
  lines.push_back("  Arrows   move between fields (also Ctrl-E, Ctrl-X, Ctrl-S, Ctrl-D)");
  lines.push_back("  PgUp PgDn  a page up or down;  Home End  the first, the last line");
  lines.push_back("  Ctrl-Z Ctrl-Y  undo, redo;  Ctrl-F  find a text (Ctrl-F Enter: the next)");
  lines.push_back("  F3 mark lines (arrows extend)  F5 copy  F6 paste  F7 insert  F8 delete");
  lines.push_back("  Esc      the menu;  F1 or ?  this help (any key closes it)");
  return lines;
}

std::string FieldHint(const FieldKind& kind, int width) {
  std::string hint = HelpOf(kind).hint;
  // The separator is added only after a field hint, so a field without one does not start with a
  // bare bar.
  hint = (hint.empty() ? "" : hint + "  |  ") + "F1 help  Esc menu";
  // The cut takes the end of the line, so on a narrow screen the screen keys go first. A negative
  // width counts as 0 and gives an empty hint; without that the cast would make it a huge length.
  return hint.substr(0, static_cast<size_t>(std::max(0, width)));
}

// Text and names take any character. Another field takes "?" only if it occurs somewhere in its
// items for this radio type.
bool TakesQuestionMark(const FieldKind& kind, char radio_type) {
  if (kind.rule == Rule::kText || kind.rule == Rule::kChannelName) return true;
  return ItemList(kind, radio_type).find('?') != std::string_view::npos;
}

}  // namespace lmr

#include "fleet/display.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <string_view>

#include "platform/terminal_size.h"
#include "platform/utc_time.h"

namespace lmr {

namespace {

std::string CountLine(const FleetCounts& counts) {
  return std::to_string(counts.done) + " of " + std::to_string(counts.total) + " done, " +
         std::to_string(counts.failed) + " failed";
}

// One character of text as a terminal shows it: a control character or a
// byte that is no UTF-8 becomes "?".
struct Glyph {
  std::string bytes;
  int columns = 1;
};

// The characters of UTF-8 text and their columns, as the C library counts
// them in its UTF-8 locale (whatever the program's own locale).
std::vector<Glyph> Glyphs(std::string_view text) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  const locale_t before = uselocale(utf8 != locale_t{} ? utf8 : LC_GLOBAL_LOCALE);
  std::vector<Glyph> glyphs;
  std::mbstate_t state{};
  size_t i = 0;
  while (i < text.size()) {
    wchar_t c = 0;
    const size_t length = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
    const int columns = length == 0 || length > text.size() - i ? -1 : wcwidth(c);
    if (columns < 0) {
      glyphs.push_back({"?", 1});
      state = {};
      i += length == 0 || length > text.size() - i ? 1 : length;
      continue;
    }
    glyphs.push_back({std::string(text.substr(i, length)), columns});
    i += length;
  }
  uselocale(before);
  return glyphs;
}

// text in exactly width columns: cut (at the left when keep_end, so that a
// device path keeps its end) or padded.
std::string Fit(std::string_view text, int width, bool keep_end = false) {
  std::vector<Glyph> glyphs = Glyphs(text);
  if (keep_end) std::reverse(glyphs.begin(), glyphs.end());
  std::vector<const Glyph*> kept;
  int used = 0;
  for (const Glyph& g : glyphs) {
    if (used + g.columns > width) break;
    kept.push_back(&g);
    used += g.columns;
  }
  if (keep_end) std::reverse(kept.begin(), kept.end());
  std::string fitted;
  for (const Glyph* g : kept) fitted += g->bytes;
  return fitted + std::string(static_cast<size_t>(width - used), ' ');
}

// text cut to at most width columns, without trailing blanks.
std::string Cut(std::string_view text, int width) {
  std::string cut = Fit(text, width);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

// text as rows of at most width columns, broken after a blank where there is
// one; the rows after the first are indented.
std::vector<std::string> Fold(std::string_view text, int width) {
  constexpr std::string_view kIndent = "  ";
  std::vector<std::string> rows;
  std::vector<Glyph> glyphs = Glyphs(text);
  size_t at = 0;
  while (at < glyphs.size() || rows.empty()) {
    const std::string_view indent = rows.empty() ? "" : kIndent;
    const int room = std::max(1, width - static_cast<int>(indent.size()));
    size_t end = at;
    int used = 0;
    while (end < glyphs.size() && used + glyphs[end].columns <= room) used += glyphs[end++].columns;
    if (end == at && end < glyphs.size()) ++end;  // a wide glyph in one column
    if (end < glyphs.size()) {
      for (size_t b = end; b > at + 1; --b) {
        if (glyphs[b - 1].bytes == " ") {
          end = b;
          break;
        }
      }
    }
    std::string row(indent);
    for (size_t k = at; k < end; ++k) row += glyphs[k].bytes;
    while (row.size() > indent.size() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
    at = end;
  }
  return rows;
}

// The columns a line may take: one less than the terminal's, so that
// writing it never wraps.
int RowWidth(int width) {
  return std::max(1, width - 1);
}

std::string PortLine(const PortView& view, int width, std::chrono::steady_clock::time_point now) {
  // device 14, unit 10, phase 19, then a bar of 20 (or the note) and the
  // seconds in the phase: 78 columns.
  std::string line = Fit(view.device, 14, true) + "  " + Fit(view.unit, 10) + "  " +
                     Fit(PhaseText(view.phase), 19) + "  ";
  bool timed = view.phase != PortPhase::Finished && view.phase != PortPhase::Unavailable;
  if (view.total > 0) {
    constexpr int kBar = 20;
    int filled = std::min(kBar, view.blocks * kBar / view.total);
    line += "[" + std::string(static_cast<size_t>(filled), '#') +
            std::string(static_cast<size_t>(kBar - filled), '.') + "]";
  } else if (!view.note.empty()) {
    line += view.note;
    timed = false;
  } else {
    line += std::string(22, ' ');
  }
  if (timed) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - view.since).count();
    char text[16];
    std::snprintf(text, sizeof text, "%5lld s", static_cast<long long>(seconds));
    line += text;
  }
  return Cut(line, RowWidth(width));
}

}  // namespace

std::vector<std::string> TerminalLines(FleetJob& job, int width) {
  std::lock_guard lock(job.mutex);
  std::vector<std::string> lines;
  std::string head = CountLine(CountUnits(job));
  if (job.stop == Stop::Finish) head += " \xE2\x80\x94 stopping: the radios under way finish";
  if (job.stop == Stop::Cancel) head += " \xE2\x80\x94 cancelling";
  lines.push_back(Cut(head, RowWidth(width)));
  auto now = std::chrono::steady_clock::now();
  for (const PortView& view : job.views) lines.push_back(PortLine(view, width, now));
  job.events.clear();  // the port lines say it
  job.dirty = false;
  return lines;
}

void Redraw(FleetDisplay& display, FleetJob& job) {
  if (display.terminal) {
    std::deque<std::string> results;
    {
      std::lock_guard lock(job.mutex);
      results.swap(job.results);
    }
    // The width of now: the terminal may have been resized.
    display.width = TerminalColumns(fileno(display.out), display.width);
    std::vector<std::string> lines = TerminalLines(job, display.width);
    // Results stay on the screen above the port lines, which are redrawn
    // (everything below the first of them cleared). No line is wider than the
    // terminal, so that each takes the one row counted.
    std::string text;
    if (display.drawn > 0) text += "\x1b[" + std::to_string(display.drawn) + "A";
    text += "\x1b[J";
    for (const std::string& result : results) {
      for (const std::string& row : Fold(result, RowWidth(display.width)))
        text += "\r" + row + "\n";
    }
    for (const std::string& line : lines) text += "\r" + line + "\n";
    display.drawn = static_cast<int>(lines.size());
    std::fputs(text.c_str(), display.out);
    std::fflush(display.out);
    return;
  }
  std::vector<std::string> events;
  bool finished = false;
  FleetCounts counts;
  {
    std::lock_guard lock(job.mutex);
    events.assign(job.events.begin(), job.events.end());
    job.events.clear();
    job.results.clear();  // among the events
    finished = job.running == 0;
    counts = CountUnits(job);
  }
  for (const std::string& event : events) std::fprintf(display.out, "%s\n", event.c_str());
  if (finished && display.drawn == 0) {
    std::fprintf(display.out, "%s %s\n", UtcTimestamp(true).c_str(), CountLine(counts).c_str());
    display.drawn = 1;
  }
  std::fflush(display.out);
}

}  // namespace lmr

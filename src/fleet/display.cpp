#include "fleet/display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>

#include "platform/utc_time.h"

namespace lmr {

namespace {

std::string CountLine(const FleetCounts& counts) {
  return std::to_string(counts.done) + " of " + std::to_string(counts.total) + " done, " +
         std::to_string(counts.failed) + " failed";
}

// text in exactly width columns: cut at the left (a device path keeps its
// end) or padded.
std::string Fit(const std::string& text, size_t width, bool keep_end = false) {
  if (text.size() > width)
    return keep_end ? text.substr(text.size() - width) : text.substr(0, width);
  return text + std::string(width - text.size(), ' ');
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
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.substr(0, static_cast<size_t>(std::max(width - 1, 20)));
}

}  // namespace

std::vector<std::string> TerminalLines(FleetJob& job, int width) {
  std::lock_guard lock(job.mutex);
  std::vector<std::string> lines;
  std::string head = CountLine(CountUnits(job));
  if (job.stop == Stop::Finish) head += " \xE2\x80\x94 stopping: the radios under way finish";
  if (job.stop == Stop::Cancel) head += " \xE2\x80\x94 cancelling";
  lines.push_back(head);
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
    std::vector<std::string> lines = TerminalLines(job, display.width);
    // Results stay on the screen above the port lines, which are redrawn.
    std::string text;
    if (display.drawn > 0) text += "\x1b[" + std::to_string(display.drawn) + "A";
    // A result wider than the terminal wraps: its second row is cleared too.
    for (const std::string& line : results) text += "\r\x1b[K" + line + "\x1b[K\n";
    for (const std::string& line : lines) text += "\r\x1b[K" + line + "\n";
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

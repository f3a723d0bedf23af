// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_effects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tarvella {

namespace {

// Time from entry `from` to entry `to`; a damaged unit whose delays go
// backwards gives no negative length.
std::uint32_t Span(std::uint32_t from, std::uint32_t to) {
  return to > from ? to - from : 0;
}

// Each contrast nibble's change from the previous command, the new value
// minus the old; all zero for the first command.
struct NibbleSteps {
  int bg = 0;
  int p = 0;
  int e1 = 0;
  int e2 = 0;

  friend bool operator==(const NibbleSteps&, const NibbleSteps&) = default;
};

int Nibble(std::uint16_t word, int shift) {
  return (word >> shift) & 0xF;
}

NibbleSteps StepsAt(std::span<const SubpictureContrastChange> changes, std::size_t i) {
  if (i == 0) {
    return {};
  }
  const std::uint16_t now = changes[i].contrastWord;
  const std::uint16_t before = changes[i - 1].contrastWord;
  return {Nibble(now, 0) - Nibble(before, 0), Nibble(now, 4) - Nibble(before, 4),
          Nibble(now, 8) - Nibble(before, 8), Nibble(now, 12) - Nibble(before, 12)};
}

void EmitFade(std::span<const SubpictureContrastChange> changes, std::size_t from, std::size_t to,
              TFadeList& fades) {
  const SubpictureContrastChange& first = changes[from];
  const SubpictureContrastChange& last = changes[to];
  if (first.contrastWord == last.contrastWord) {
    return;
  }
  fades.push_back(
      {first.timeMs, Span(first.timeMs, last.timeMs), first.contrastWord, last.contrastWord});
}

// Which edge of the display area one pass of scroll detection follows.
enum class Edge { Bottom, Top };

int EdgeOf(const SubpictureArea& area, Edge edge) {
  return static_cast<int>(edge == Edge::Bottom ? area.Y2 : area.Y1);
}

std::vector<int> EdgeSteps(std::span<const SubpictureAreaChange> changes, Edge edge) {
  std::vector<int> steps(changes.size(), 0);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    steps[i] = EdgeOf(changes[i].area, edge) - EdgeOf(changes[i - 1].area, edge);
  }
  return steps;
}

// A step keeps a scroll going when it moves the same way as the step before,
// and that one moved by two lines or more.
bool ScrollContinues(int step, int previous) {
  return std::int64_t{step} * previous >= 0 && !(step == 0 && previous == 0) &&
         std::abs(previous) / 2 > 0;
}

ScrollType TypeOf(Edge edge, int firstStep) {
  if (edge == Edge::Bottom) {
    return firstStep < 1 ? ScrollType::UpOut : ScrollType::DownIn;
  }
  return firstStep <= 0 ? ScrollType::UpIn : ScrollType::DownOut;
}

// A run of entries `from`..`to` whose steps go one way; the entries at
// either end that did not move are left out of the scroll.
void EmitScroll(std::span<const SubpictureAreaChange> changes, const std::vector<int>& steps,
                Edge edge, std::size_t from, std::size_t to, TScrollList& scrolls) {
  if (to - from < 3) {
    return;
  }
  while (from < changes.size() - 1 && steps[from] == 0) {
    ++from;
  }
  while (to > 0 && steps[to] == 0) {
    --to;
  }
  if (from >= to) {
    return;
  }
  const SubpictureAreaChange& first = changes[from];
  scrolls.push_back({first.timeMs, Span(first.timeMs, changes[to].timeMs),
                     TypeOf(edge, steps[from]), first.contrastWord});
}

void DetectEdgeScrolls(std::span<const SubpictureAreaChange> changes, Edge edge,
                       TScrollList& scrolls) {
  const std::vector<int> steps = EdgeSteps(changes, edge);
  const std::size_t n = changes.size();
  std::size_t runStart = 0;
  for (std::size_t a = 2; a <= n; ++a) {
    if (!ScrollContinues(steps[a - 1], steps[a - 2])) {
      EmitScroll(changes, steps, edge, runStart, a - 2, scrolls);
      runStart = a - 1;
    }
  }
  EmitScroll(changes, steps, edge, runStart, n - 1, scrolls);
}

}  // namespace

TFadeList DetectFades(std::span<const SubpictureContrastChange> changes) {
  TFadeList fades;
  const std::size_t n = changes.size();
  if (n < 3) {
    return fades;
  }
  std::size_t runStart = 0;
  for (std::size_t i = 2; i <= n; ++i) {
    if (StepsAt(changes, i - 1) == StepsAt(changes, i - 2)) {
      continue;
    }
    // A run that ends before the last command starts at the command it
    // changed from.
    if (i - runStart - 2 > 2) {
      EmitFade(changes, runStart > 0 ? runStart - 1 : runStart, i - 2, fades);
    }
    runStart = i - 1;
  }
  if (n - runStart - 1 > 2) {
    EmitFade(changes, runStart, n - 1, fades);
  }
  return fades;
}

TScrollList DetectScrolls(std::span<const SubpictureAreaChange> changes) {
  TScrollList scrolls;
  if (changes.size() < 3) {
    return scrolls;
  }
  DetectEdgeScrolls(changes, Edge::Bottom, scrolls);
  DetectEdgeScrolls(changes, Edge::Top, scrolls);
  return scrolls;
}

}  // namespace tarvella

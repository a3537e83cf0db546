// The calendar's month page: a framed picture and the month's name over a
// grid of the days, Sundays and holidays in red, Saturdays in blue.
#include <string>

#include "content/cd/cd_content.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/image.h"

namespace cd_content {
namespace {

enum : uint8_t { kPaper = 240, kInk, kRed, kBlue, kGrid, kShade };

constexpr int kFirstWeekday = 3;  // 1 May 2024 is a Wednesday
constexpr int kDays = 31;
constexpr int kHolidays[] = {3, 4, 5, 6};

bool IsHoliday(int day) {
  for (int h : kHolidays)
    if (h == day) return true;
  return false;
}

}  // namespace

Bytes CalendarPage(const puzzle::Bitmap8& picture) {
  drawkit::Image page(640, 480, kPaper);
  // The picture, half size, in a frame with a shadow.
  const drawkit::Box frame{20, 14, 328, 248};
  page.FillRect({frame.x + 6, frame.y + 6, frame.width, frame.height}, kShade);
  page.FillRect(frame, kInk);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) page.Set(frame.x + 4 + x, frame.y + 4 + y, picture.At(x * 2 + 1, y * 2 + 1));
  // The month.
  drawkit::StampText(page, 392, 40, "2024", kInk, 6);
  drawkit::StampText(page, 400, 100, "5", kRed, 20);
  drawkit::StampText(page, 500, 196, "MAY", kInk, 6);
  // The grid: a row of weekday names, then five weeks.
  const char* names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  const int left = 26, top = 276, cellW = 84, cellH = 38;
  for (int d = 0; d < 7; ++d) {
    const uint8_t ink = d == 0 ? kRed : d == 6 ? kBlue : kInk;
    drawkit::StampText(page, left + d * cellW + 30, top - 12, names[d], ink, 2);
  }
  for (int r = 0; r <= 5; ++r) page.FillRect({left, top + r * cellH, 7 * cellW + 1, 1}, kGrid);
  for (int c = 0; c <= 7; ++c) page.FillRect({left + c * cellW, top, 1, 5 * cellH}, kGrid);
  for (int day = 1; day <= kDays; ++day) {
    const int cell = kFirstWeekday + day - 1, col = cell % 7, row = cell / 7;
    const uint8_t ink = col == 0 || IsHoliday(day) ? kRed : col == 6 ? kBlue : kInk;
    drawkit::StampText(page, left + col * cellW + 6, top + row * cellH + 6, std::to_string(day), ink, 3);
  }

  puzzle::Bitmap8 out;
  out.width = page.width();
  out.height = page.height();
  out.colors = picture.colors;
  const platform::Bgrx mine[] = {{236, 244, 248, 0}, {48, 40, 40, 0},    {40, 40, 208, 0},
                                 {200, 96, 40, 0},   {176, 168, 168, 0}, {150, 150, 160, 0}};
  for (int i = 0; i < 6; ++i) out.colors[kPaper + i] = mine[i];
  out.rows.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.rows[static_cast<size_t>(out.height - 1 - y) * out.width + x] = page.At(x, y);
  return puzzle::EncodeBitmap8(out);
}

}  // namespace cd_content

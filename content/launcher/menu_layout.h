#pragma once
// The launcher menu's layout: where each item's plate lies on the 640 x 480
// screen, its label and its icon. The menu pictures, the start script's hit
// table and its labels are all made from this one table; the items'
// commands are in MAIN.mss.
#include <array>
#include <string_view>

namespace launcher_menu {

enum class Icon {
  Bowling, Fishing, Graffiti, Running, Board, Kindness, Nothrow, Skill, Batting, Worktime, Flowers, Puzzle,
  AllSavers, Wallpaper, Voices, Calendar, Opening, Runtime, Remove, Leave, Sounds
};

struct Item {
  int number;               // the item(N) of the script
  int left, top, right, bottom;  // the plate, edges inclusive (as the hit table)
  std::string_view label;   // UTF-8; the script shows it in code page 932
  Icon icon;
};

inline constexpr int kLeftX = 40, kRightX = 330, kWidth = 270, kFirstY = 60, kRowStep = 30, kPlateHeight = 28;
inline constexpr int kColumn = 12;  // items in the left column

constexpr Item At(int number, int column, int row, std::string_view label, Icon icon) {
  const int x = column == 0 ? kLeftX : kRightX, y = kFirstY + row * kRowStep;
  return {number, x, y, x + kWidth - 1, y + kPlateHeight - 1, label, icon};
}

// Item k of the left column and item k + 12 of the right one share row k;
// "leave" sits alone under the right column.
inline constexpr std::array<Item, 25> kItems = {
    At(0, 0, 0, "ボウリング", Icon::Bowling),
    At(1, 0, 1, "つり", Icon::Fishing),
    At(2, 0, 2, "らくがき", Icon::Graffiti),
    At(3, 0, 3, "ランニング", Icon::Running),
    At(4, 0, 4, "でんごんばん", Icon::Board),
    At(5, 0, 5, "しんせつ", Icon::Kindness),
    At(6, 0, 6, "ノースロー", Icon::Nothrow),
    At(7, 0, 7, "スキル", Icon::Skill),
    At(8, 0, 8, "バッティング", Icon::Batting),
    At(9, 0, 9, "ワークタイム", Icon::Worktime),
    At(10, 0, 10, "フラワー", Icon::Flowers),
    At(11, 0, 11, "タイルパズル", Icon::Puzzle),
    At(12, 1, 0, "セーバーをすべて登録", Icon::AllSavers),
    At(13, 1, 1, "壁紙１を設定", Icon::Wallpaper),
    At(14, 1, 2, "ボイスをすべて登録", Icon::Voices),
    At(15, 1, 3, "カレンダー", Icon::Calendar),
    At(16, 1, 4, "オープニング", Icon::Opening),
    At(17, 1, 5, "ランタイムの導入", Icon::Runtime),
    At(18, 1, 6, "セーバーの削除", Icon::Remove),
    At(19, 1, 7, "ボイスの削除", Icon::Remove),
    At(20, 1, 8, "カレンダーの削除", Icon::Remove),
    At(21, 1, 9, "壁紙の削除", Icon::Remove),
    At(22, 1, 10, "効果音をセット", Icon::Sounds),
    At(23, 1, 11, "壁紙３を追加", Icon::Wallpaper),
    At(24, 1, 12, "終了", Icon::Leave),
};

// The title band across the top, and where the lit picture lies on page 3.
inline constexpr int kTitleTop = 10, kTitleBottom = 46;
inline constexpr std::string_view kTitle = "アクセサリー　コレクション";
inline constexpr int kLitY = 480;

}  // namespace launcher_menu

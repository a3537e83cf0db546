/*
 * Builds the two menu trees from the Item and Popup helpers and keeps check marks on their nodes.
 * Resource 103 selects the debug tree, and any other number selects the plain tree with its single
 * exit item. Find searches depth-first for a leaf carrying a command; Checked and SetChecked work
 * through it, and ToMenuBar flattens any depth down to the bar's two levels.
 */
#include "launcher/menus.h"

#include <functional>

#include "launcher/config.h"

namespace launcher {
namespace {

// A leaf carries a command and has no children.
MenuNode Item(std::string text, uint32_t id, bool checked = false) { return {std::move(text), id, checked, {}}; }
// A pop-up has command 0 and owns its children.
MenuNode Popup(std::string text, std::vector<MenuNode> items) { return {std::move(text), 0, false, std::move(items)}; }

std::vector<MenuNode> DebugMenu() {
  using namespace command;
  // Only page 0 has its own label; pages 1-7 take their ids from kViewPage[1..7] in the loop
  // below.
  std::vector<MenuNode> pages = {Item("View Primary Vram", kViewPage[0])};
  for (int i = 1; i < 8; ++i) pages.push_back(Item("View Back    Vram " + std::to_string(i), kViewPage[i]));
  return {
      Item("FileLoad", kFileLoad),
      Popup("環境設定",
            {Popup("ミュージック", {Item("ＯＮ", kMusicOn), Item("ＯＦＦ", kMusicOff)}),
             Popup("音声", {Item("ＯＮ", kVoiceOn), Item("ＯＦＦ", kVoiceOff)}),
             // Both carry a check mark until the first display-mode switch sets them right.
             Popup("スクリーン", {Item("ウインドウ", kWindow, true), Item("フルスクリーン", kFullScreen, true)}),
             Popup("移動速度", {Item("遅い", kSpeedSlow), Item("普通", kSpeedNormal), Item("速い", kSpeedFast)}),
             Popup("サブマップ移動", {Item("通常移動", kSubmapNormal), Item("省略移動", kSubmapSkip)})}),
      Popup("Debug", {Item("NOW FILE", kNowFile), Popup("View Vram", pages), Item("View FLAG", kViewFlag),
                      Item("View 16BIT REG", kView16BitReg), Item("View 32BIT REG", kView32BitReg),
                      Item("View 16BIT DIM", kView16BitDim), Item("View 32BIT DIM", kView32BitDim),
                      Item("DUMP", kDump), Item("COMMAND", kCommand)}),
      Item("Help", kHelp),
  };
}

MenuNode* FindIn(std::vector<MenuNode>& nodes, uint32_t id) {
  for (MenuNode& n : nodes) {
    // Only leaves match, so a pop-up's command 0 is never found. If a command appeared twice, the
    // first one in depth-first order would win.
    if (n.command == id && n.items.empty()) return &n;
    if (MenuNode* found = FindIn(n.items, id)) return found;
  }
  return nullptr;
}

}  // namespace

// Folds every number into one of the two resources, so resource() reports either kDebugMenu or
// kPlainMenu.
LauncherMenu::LauncherMenu(int resource) : resource_(resource == kDebugMenu ? kDebugMenu : kPlainMenu) {
  if (resource_ == kDebugMenu) {
    entries_ = DebugMenu();
  } else {
    entries_ = {Item("終了", command::kExit)};
  }
}

MenuNode* LauncherMenu::Find(uint32_t id) { return id == 0 ? nullptr : FindIn(entries_, id); }
// Reuses the non-const search, which only reads the tree.
const MenuNode* LauncherMenu::Find(uint32_t id) const { return const_cast<LauncherMenu*>(this)->Find(id); }

bool LauncherMenu::Checked(uint32_t id) const {
  const MenuNode* n = Find(id);
  // False for an unknown id.
  return n && n->checked;
}

void LauncherMenu::SetChecked(uint32_t id, bool checked) {
  // An unknown id is ignored.
  if (MenuNode* n = Find(id)) n->checked = checked;
}

platform::MenuBar LauncherMenu::ToMenuBar() const {
  platform::MenuBar bar;
  for (const MenuNode& top : entries_) {
    platform::MenuPopup popup{top.text, {}};
    // A top-level leaf such as "Help" becomes a pop-up titled "Help" that holds the single item
    // "Help".
    if (top.items.empty()) {
      popup.items.push_back({top.text, top.command, top.checked});
    } else {
      // Walks the subtree and emits one bar item for each leaf, named by its path below the top
      // level. Example: 環境設定 → スクリーン → ウインドウ becomes the item "スクリーン＞ウインドウ" inside pop-up 環境設定.
      std::function<void(const MenuNode&, const std::string&)> add = [&](const MenuNode& n, const std::string& prefix) {
        const std::string text = prefix.empty() ? n.text : prefix + "＞" + n.text;
        if (n.items.empty()) {
          popup.items.push_back({text, n.command, n.checked});
          return;
        }
        // An inner pop-up adds only its text to the path and gets no entry of its own.
        for (const MenuNode& child : n.items) add(child, text);
      };
      for (const MenuNode& item : top.items) add(item, "");
    }
    bar.popups.push_back(std::move(popup));
  }
  return bar;
}

}  // namespace launcher

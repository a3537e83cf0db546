#pragma once
// Message boxes and modal dialogs described by data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/windows.h"

namespace platform {

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class BoxIcon { None, Information, Warning, Error, Question };

// The answer of a box or the end code of a dialog.
enum BoxResult : int { kBoxOk = 1, kBoxCancel = 2, kBoxRetry = 4, kBoxYes = 6, kBoxNo = 7 };

struct DialogControl {
  enum class Kind { Text, Icon, Button, DefaultButton, Edit, Group };
  Kind kind = Kind::Text;
  int id = -1;
  std::string text;  // UTF-8
  Rect rect;         // dialog units
};

struct DialogTemplate {
  int id = 0;
  std::string caption;  // UTF-8
  Size size;            // dialog units
  std::string font;
  int pointSize = 9;
  std::vector<DialogControl> controls;
};

// The running dialog, as its handler sees it.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual Rect WindowRect() = 0;            // screen pixels
  virtual void Move(Point topLeft) = 0;
  virtual void End(int result) = 0;
  virtual std::string ControlText(int id) = 0;
  virtual void SetControlText(int id, const std::string& text) = 0;
  // A message box owned by the dialog (which stays open under it); its answer.
  virtual int MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                         BoxIcon icon = BoxIcon::None) = 0;
};

// The program's dialog procedure.
class DialogHandler {
 public:
  virtual ~DialogHandler() = default;
  virtual void OnInit(DialogHost& host) = 0;
  // A button or Escape (id 2); return true when handled.
  virtual bool OnCommand(DialogHost& host, int id) = 0;
  // The close box of the caption.
  virtual bool OnSysCommand(DialogHost& host, SysCmd cmd) = 0;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual int MessageBox(WindowId owner, const std::string& text, const std::string& caption, BoxButtons buttons,
                         BoxIcon icon = BoxIcon::None) = 0;
  // Runs the dialog until the handler ends it; returns the end code, or -1
  // when it cannot be shown.
  virtual int RunModal(const DialogTemplate& tmpl, WindowId parent, DialogHandler& handler) = 0;
  // The shell's folder browser (file-system folders only): the chosen folder
  // (UTF-8), or nothing when none was chosen.
  virtual std::optional<std::string> BrowseForFolder(WindowId owner, const std::string& title) = 0;
};

// Dialog units to pixels for the dialogs' 9-point font.
inline Size DialogUnitsToPixels(Size du) { return {du.width * 6 / 4, du.height * 12 / 8}; }

}  // namespace platform

#pragma once
// What a headless run does with the message boxes and dialogs it shows, which
// no one sees: each is kept in the platform's log and written to standard
// error as one line, with its caption, its text and the answer taken. Every
// report of a box goes through BoxReport.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dialogs.h"

namespace platform::headless {

struct BoxLogEntry {
  bool dialog = false;        // false: message box
  int dialogId = 0;
  std::string caption;
  std::string text;           // message box text; dialogs: the control texts, one per line
  BoxButtons buttons = BoxButtons::Ok;
  int result = 0;
  uint32_t time = 0;
  Rect dialogRect;            // dialogs: where the handler placed it (screen pixels)
  BoxIcon icon = BoxIcon::None;
  int ownerDialog = 0;        // boxes a dialog showed over itself: the dialog's id
};

// The name of a box's answer ("Yes") or a dialog's end code ("2").
std::string AnswerText(const BoxLogEntry& entry);

// The line of one box or dialog, without its line end:
//   box "caption" "text" -> Yes
//   dialog 100 "caption" "text" -> 0
// with line breaks, tabs, quotes and other control bytes of the texts escaped.
std::string BoxLine(const BoxLogEntry& entry);

// The line of the box log (--box-log), fields separated by tabs, line
// breaks, tabs and carriage returns of the texts written as \n, \t, \r:
//   box<TAB>caption<TAB>text<TAB>buttons<TAB>answer
//   dialog<TAB>id<TAB>caption<TAB>result
// with buttons OK, OKCancel, YesNo, YesNoCancel or RetryCancel.
std::string BoxLogLine(const BoxLogEntry& entry);

class BoxReport {
 public:
  explicit BoxReport(std::FILE* out = stderr) : out_(out) {}
  ~BoxReport();
  BoxReport(const BoxReport&) = delete;
  BoxReport& operator=(const BoxReport&) = delete;

  // Also writes every report to the host file `path` (made anew). False
  // with `error` when it cannot be written.
  bool OpenLog(const std::string& path, std::string* error);
  void Report(const BoxLogEntry& entry);
  // A line of its own for what is no box but belongs with them ("restart").
  void ReportLine(const std::string& stderrText, const std::string& logLine);

 private:
  std::FILE* out_;
  std::FILE* log_ = nullptr;
};

}  // namespace platform::headless

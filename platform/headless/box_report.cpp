/*
 * Formats each message box or dialog record in two ways, a quoted and escaped line for standard
 * error and a tab-separated line for the box log, and BoxReport writes both, flushing after each
 * line. Report builds both lines from one entry and hands them to ReportLine, which also takes
 * lines that are not boxes. The log file is optional: OpenLog opens it, closing any earlier one
 * first, and the destructor closes it.
 */
#include "platform/headless/box_report.h"

namespace platform::headless {
namespace {

// Control bytes with no short escape become \xHH, so one record always stays on one line. Bytes at
// 0x80 and above pass through untouched, which leaves multi-byte text intact.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

// A dialog's end code is always printed as a number, even when it equals a box answer: a dialog
// that ends with 6 gives "6", not "Yes". A box answer outside the five known values also falls
// through to a number.
std::string AnswerText(const BoxLogEntry& entry) {
  if (!entry.dialog) {
    switch (entry.result) {
      case kBoxOk: return "OK";
      case kBoxCancel: return "Cancel";
      case kBoxRetry: return "Retry";
      case kBoxYes: return "Yes";
      case kBoxNo: return "No";
      default: break;
    }
  }
  return std::to_string(entry.result);
}

std::string BoxLine(const BoxLogEntry& entry) {
  std::string line = entry.dialog ? "dialog " + std::to_string(entry.dialogId) : std::string("box");
  line += ' ';
  line += Quoted(entry.caption);
  line += ' ';
  line += Quoted(entry.text);
  line += " -> ";
  line += AnswerText(entry);
  return line;
}

namespace {

// Unlike Quoted, this escapes only the three bytes that could break the log's tab-separated fields
// and lines. Quotes and other control bytes pass through as they are.
std::string LogField(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

const char* ButtonsName(BoxButtons b) {
  switch (b) {
    case BoxButtons::Ok: return "OK";
    case BoxButtons::OkCancel: return "OKCancel";
    case BoxButtons::YesNo: return "YesNo";
    case BoxButtons::YesNoCancel: return "YesNoCancel";
    case BoxButtons::RetryCancel: return "RetryCancel";
  }
  return "OK";
}

}  // namespace

std::string BoxLogLine(const BoxLogEntry& entry) {
  if (entry.dialog) {
    return "dialog\t" + std::to_string(entry.dialogId) + "\t" + LogField(entry.caption) + "\t" +
           std::to_string(entry.result);
  }
  return "box\t" + LogField(entry.caption) + "\t" + LogField(entry.text) + "\t" + ButtonsName(entry.buttons) +
         "\t" + AnswerText(entry);
}

BoxReport::~BoxReport() {
  if (log_) std::fclose(log_);
}

bool BoxReport::OpenLog(const std::string& path, std::string* error) {
  if (log_) std::fclose(log_);
  log_ = std::fopen(path.c_str(), "w");
  if (!log_ && error) *error = "cannot write the box log " + path;
  return log_ != nullptr;
}

void BoxReport::Report(const BoxLogEntry& entry) {
  ReportLine(BoxLine(entry), BoxLogLine(entry));
}

void BoxReport::ReportLine(const std::string& stderrText, const std::string& logLine) {
  if (out_) {
    std::fprintf(out_, "headless: %s\n", stderrText.c_str());
    std::fflush(out_);
  }
  if (log_) {
    std::fprintf(log_, "%s\n", logLine.c_str());
    std::fflush(log_);
  }
}

}  // namespace platform::headless

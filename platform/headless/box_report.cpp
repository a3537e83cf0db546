#include "platform/headless/box_report.h"

namespace platform::headless {
namespace {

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

void BoxReport::Report(const BoxLogEntry& entry) {
  if (!out_) return;
  std::fprintf(out_, "headless: %s\n", BoxLine(entry).c_str());
  std::fflush(out_);
}

}  // namespace platform::headless

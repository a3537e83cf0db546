#pragma once
// Install records: registry keys under "Software\oxa\qvs" that list the files
// an install put on the machine ("MaxFile" = n and the string values "0" ...
// "n-1", each a full path), so that the matching removal deletes exactly
// those. A record is read with distrust: "MaxFile" counts only when it is a
// number, only numbered string values below it that exist are visited, and a
// path is deleted only when it names a file directly in the record's folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace installer {

namespace pm = platform::machine;

inline constexpr std::string_view kRecordParent = "Software\\oxa\\qvs";
inline constexpr std::string_view kSaverRecord = "Software\\oxa\\qvs\\screensaver";
inline constexpr std::string_view kWallpaperRecord = "Software\\oxa\\qvs\\wallpape";  // so spelled
inline constexpr std::string_view kVoiceRecord = "Software\\oxa\\qvs\\voice";
inline constexpr std::string_view kCalendarKey = "Software\\oxa\\qvs\\calendar";
inline constexpr std::string_view kMaxFile = "MaxFile";
// The desktop settings both the saver and the wallpaper are written to.
inline constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";

struct RecordEntry {
  uint32_t number = 0;
  std::string path;
};

// The entries of a record in the order of their numbers (none when the key is missing).
std::vector<RecordEntry> ReadRecord(pm::Registry& registry, std::string_view key);
// The same, of a record key already read.
std::vector<RecordEntry> RecordEntries(const pm::RegistryHive::Key& key);

// Whether the record lists `path` (ASCII letters compared without case).
bool IsRecorded(pm::Registry& registry, std::string_view key, std::string_view path);

// Appends `path` unless it is listed: the value and "MaxFile" in one registry
// change (the key is made when missing). A number that is taken already is
// never overwritten: the path goes to the first free one from "MaxFile".
pm::WinError RecordInstalledFile(pm::Registry& registry, std::string_view key, std::string_view path);
// The same change, made in a hive.
pm::WinError AppendToRecord(pm::RegistryHive& hive, std::string_view key, std::string_view path);

// In one registry change: the record lists `kept` (numbered from 0) and
// nothing else, or, when `kept` is empty, the key is deleted.
pm::WinError RewriteRecord(pm::Registry& registry, std::string_view key, const std::vector<std::string>& kept);
// The same change, made in a hive (2 when the key is missing).
pm::WinError RewriteRecordIn(pm::RegistryHive& hive, std::string_view key, const std::vector<std::string>& kept);

// True for a name without a folder: not empty, no '\' (a second byte 0x5C
// of a two-byte character is none), '/' or ':', not "." or "..".
bool IsBareName(std::string_view name);

// True when `path` has at most 259 bytes and names an entry directly in
// `folder` (its folder part equals `folder`, ASCII case ignored).
bool LiesDirectlyIn(std::string_view path, std::string_view folder);

// True when `a` and `b` name the same file of the machine: both resolved
// (8.3 names and case as the machine resolves them) when they exist, else
// their full forms compared without regard to ASCII case.
bool SameFile(pm::Machine& machine, std::string_view a, std::string_view b);

// Removes what a record lists: every entry that lies directly in one of
// `folders` (and is a regular file or gone) is first unhooked (`unhook`
// clears what names it; false when that failed), then deleted. Entries that
// fail either step stay in the record, renumbered; a file that is gone
// counts as removed; entries of other places are dropped, their files left
// alone. Returns false when anything failed (also the record's rewrite).
// A missing record does nothing and succeeds; `found` tells whether it existed.
bool RemoveRecordedFiles(pm::Machine& machine, std::string_view key, const std::vector<std::string>& folders,
                         const std::function<bool(const std::string& path)>& unhook, bool* found = nullptr);

}  // namespace installer

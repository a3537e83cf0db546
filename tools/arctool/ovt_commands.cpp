/*
 * Implements the arctool commands for the opening archive. Create reads host files and hands them
 * to PackOvtArchive; List, Extract and Verify each open the archive through Open and then walk its
 * entries. List and Verify share Describe, which reads an entry's bytes according to its extension
 * (.gp0, .a, .wav, .bmp) and returns false when they are damaged, so both count such entries
 * toward a failing exit status. Errors travel back as strings and are printed through the Cli,
 * whose Fail gives the failure status.
 */
#include "tools/arctool/ovt_commands.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "formats/anim.h"
#include "formats/bytes.h"
#include "formats/gp0.h"
#include "formats/ovt_archive.h"
#include "formats/wav.h"
#include "platform/posix/output_file.h"
#include "puzzle/bmp.h"
#include "tools/arctool/arc_pack.h"

namespace fs = std::filesystem;
using formats::OvtArchive;
using formats::OvtEntry;
using formats::Printable;

namespace ovtcmd {
namespace {

// The largest decoded picture a listing follows (the player's sheets are about 13 MB).
constexpr size_t kDecodeLimit = 64u << 20;

// Returns null with *error set in two cases: when the host file cannot be opened, with
// OpenHostFile's message, and when the archive object is not Ready, with the path and the
// archive's own reason.
std::unique_ptr<OvtArchive> Open(const std::string& path, std::string* error) {
  std::unique_ptr<formats::RandomAccessFile> file = arcpack::OpenHostFile(path, error);
  if (!file) return nullptr;
  auto archive = std::make_unique<OvtArchive>(std::move(file));
  if (!archive->Ready()) {
    *error = path + ": not a readable opening archive: " + archive->OpenError();
    return nullptr;
  }
  return archive;
}

// The name must be longer than the extension, so a bare ".wav" does not count as having it. The
// comparison is case-sensitive, so "X.WAV" falls through to plain data.
bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
}

// What an entry holds, in a few words; false when it is damaged (the words say how).
bool Describe(std::string_view name, std::span<const uint8_t> data, std::string* text) {
  std::string error;
  if (HasExtension(name, ".gp0")) {
    // The decoded length is measured with kDecodeLimit as its limit.
    const size_t decoded = formats::Gp0DecodedLength(data, kDecodeLimit);
    *text = "picture, decodes to " + std::to_string(decoded) + " bytes";
    // The staging check comes before the palette check, so an oversized picture reports only the
    // excess. For example, a stored size of kOvtStagingBytes + 10 appends "; 10 bytes over the
    // staging buffer".
    if (data.size() > formats::kOvtStagingBytes) {
      *text += "; " + std::to_string(data.size() - formats::kOvtStagingBytes) + " bytes over the staging buffer";
      return false;
    }
    // A decoded length no larger than kGp0PaletteBytes leaves no room for pixels besides the
    // palette, so an exactly equal length fails too.
    if (decoded <= formats::kGp0PaletteBytes) {
      *text += "; too short for pixels and a palette";
      return false;
    }
    return true;
  }
  if (HasExtension(name, ".a")) {
    formats::AnimFile anim;
    if (!formats::ParseAnim(data, &anim, &error)) {
      *text = "animation, damaged: " + error;
      return false;
    }
    *text = "animation, " + std::to_string(anim.cells.size()) + " cells, tracks";
    // Each track's length follows the word "tracks", so two tracks of 5 and 12 bytes read "...,
    // tracks 5 12".
    for (const std::vector<uint8_t>& t : anim.tracks) {
      *text += ' ';
      *text += std::to_string(t.size());
    }
    return true;
  }
  if (HasExtension(name, ".wav")) {
    formats::WavInfo info;
    if (!formats::WalkWav(data, &info, &error)) {
      *text = "sound, damaged: " + error;
      return false;
    }
    const formats::WavFormat& f = info.format;
    char line[160];
    // The duration divides frames by the rate, and a zero rate prints 0.000 s instead. An unknown
    // format tag prints "format ?", and any channel count other than 1 prints "not mono".
    std::snprintf(line, sizeof line, "sound, %s %u Hz %u-bit %s, %.3f s",
                  f.tag == formats::kWavPcm ? "PCM" : f.tag == formats::kWavImaAdpcm ? "IMA ADPCM" : "format ?",
                  f.rate, f.bits, f.channels == 1 ? "mono" : "not mono",
                  f.rate ? static_cast<double>(info.Frames()) / f.rate : 0.0);
    *text = line;
    // A loop that WalkWav resolved is shown in seconds. A loop that is stored but unresolved
    // (stored_loop set, loop empty) makes the entry count as damaged.
    if (info.loop) {
      std::snprintf(line, sizeof line, ", loop %.3f-%.3f s", static_cast<double>(info.loop->start) / f.rate,
                    static_cast<double>(info.loop->end) / f.rate);
      *text += line;
    } else if (info.stored_loop) {
      *text += ", a loop that cannot play";
      return false;
    }
    return true;
  }
  if (HasExtension(name, ".bmp")) {
    puzzle::Bitmap8 bitmap;
    if (!puzzle::ParseBitmap8(data, bitmap, &error)) {
      *text = "bitmap, damaged: " + error;
      return false;
    }
    *text = "bitmap " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height) + ", 8 bits";
    return true;
  }
  *text = "data";
  return true;
}

}  // namespace

// Each entry keeps only the file name of its path, so folders are dropped and two paths ending in
// the same file name give two entries with one name. The first file that cannot be read stops the
// command before anything is packed.
int Create(const toolcli::Cli& cli, const std::string& archive, const std::vector<std::string>& files) {
  std::vector<formats::OvtPackEntry> entries;
  std::string error;
  for (const std::string& file : files) {
    formats::OvtPackEntry entry;
    entry.name = fs::path(file).filename().string();
    if (!arcpack::ReadHostFile(file, &entry.data, &error)) return cli.Fail(error);
    entries.push_back(std::move(entry));
  }
  std::vector<uint8_t> bytes;
  if (!formats::PackOvtArchive(entries, &bytes, &error)) return cli.Fail(error);
  if (!arcpack::WriteHostFile(archive, bytes, &error)) return cli.Fail(error);
  std::cout << archive << ": " << entries.size() << " entries, " << bytes.size() << " bytes\n";
  return toolcli::kOk;
}

int List(const toolcli::Cli& cli, const std::string& path) {
  std::string error;
  std::unique_ptr<OvtArchive> archive = Open(path, &error);
  if (!archive) return cli.Fail(error);
  std::printf("%-14s %10s %10s  %s\n", "NAME", "SIZE", "OFFSET", "CONTENTS");
  int damaged = 0;
  // One buffer is reused by every Read in the loop.
  std::vector<uint8_t> data;
  for (const OvtEntry& e : archive->Entries()) {
    std::string text;
    // An unreadable entry is still printed, with the error in place of its contents, and is
    // counted like a damaged one.
    if (!archive->Read(e, data, &error)) {
      text = "unreadable: " + error;
      ++damaged;
    } else if (!Describe(e.Name(), data, &text)) {
      ++damaged;
    }
    std::printf("%-14s %10u %10u  %s\n", Printable(e.Name()).c_str(), e.size, e.offset, text.c_str());
  }
  std::printf("%zu entries, archive %llu bytes\n", archive->Entries().size(),
              static_cast<unsigned long long>(archive->FileSize()));
  // The whole table is printed first; only afterwards does any damage turn into a failing status,
  // with singular or plural wording, e.g. 3 gives "3 damaged entries".
  if (damaged != 0) return cli.Fail(path + ": " + std::to_string(damaged) + " damaged entr" + (damaged == 1 ? "y" : "ies"));
  return toolcli::kOk;
}

int Extract(const toolcli::Cli& cli, const std::string& path, const std::string& folder,
            const std::vector<std::string>& names) {
  std::string error;
  std::unique_ptr<OvtArchive> archive = Open(path, &error);
  if (!archive) return cli.Fail(error);
  std::error_code ec;
  // The folder is created before any lookup, even when none of the named entries turns out to
  // exist.
  fs::create_directories(folder, ec);
  if (ec) return cli.Fail("cannot create folder " + folder + ": " + ec.message());

  std::vector<const OvtEntry*> wanted;
  int status = toolcli::kOk;
  if (names.empty()) {
    // Every entry; a later entry of the same name can never be looked up.
    std::map<std::string, size_t, std::less<>> first;
    for (size_t i = 0; i < archive->Entries().size(); ++i) {
      const OvtEntry& e = archive->Entries()[i];
      // emplace keeps the first index seen for a name, so a repeat is reported on stderr with both
      // indices and skipped without changing the status.
      if (auto [it, fresh] = first.emplace(std::string(e.Name()), i); !fresh) {
        std::cerr << cli.name << ": entry #" << i << " " << Printable(e.Name()) << " left out: the same name as entry #"
                  << it->second << "\n";
        continue;
      }
      wanted.push_back(&e);
    }
  } else {
    for (const std::string& name : names) {
      // A missing name sets a failing status, but the remaining names are still looked up and
      // extracted.
      const OvtEntry* e = archive->SeekEntry(name);
      if (!e) {
        status = cli.Fail("no entry " + name);
        continue;
      }
      wanted.push_back(e);
    }
  }
  std::vector<uint8_t> data;
  for (const OvtEntry* e : wanted) {
    const std::string name(e->Name());
    // The name passes CheckOvtName before it becomes a file name in the folder. A failure in
    // checking, reading or writing reports that entry and moves on to the next, so only the names
    // actually written are echoed to stdout.
    if (!formats::CheckOvtName(name, &error) || !archive->Read(*e, data, &error) ||
        !platform::posix::WriteFileInFolder(  // a link in the folder is replaced, never written through
            folder, name, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), &error)) {
      status = cli.Fail(Printable(name) + ": " + error);
      continue;
    }
    std::cout << name << "\n";
  }
  return status;
}

int Verify(const toolcli::Cli& cli, const std::string& path) {
  std::string error;
  std::unique_ptr<OvtArchive> archive = Open(path, &error);
  if (!archive) return cli.Fail(error);
  const std::vector<OvtEntry>& entries = archive->Entries();
  // Entry data may not begin before the end of the header and the directory: with 10 entries, that
  // end is kOvtHeaderBytes + 10 * kOvtEntryBytes. Empty entries are exempt from this check.
  const uint64_t data_start = formats::kOvtHeaderBytes + entries.size() * formats::kOvtEntryBytes;
  int problems = 0;
  std::map<std::string, size_t, std::less<>> first;
  std::vector<uint8_t> data;
  for (size_t i = 0; i < entries.size(); ++i) {
    const OvtEntry& e = entries[i];
    const std::string label = "entry #" + std::to_string(i) + " " + Printable(e.Name());
    // Each finding is printed at once with the entry's index and name and then counted. The checks
    // keep going, so one entry can add several problems.
    auto problem = [&](const std::string& what) {
      std::cerr << cli.name << ": " << path << ": " << label << ": " << what << "\n";
      ++problems;
    };
    if (!formats::CheckOvtName(e.Name(), &error)) problem(error);
    if (e.size != 0 && e.offset < data_start) problem("data at offset " + std::to_string(e.offset) + " lies inside the directory");
    // A later duplicate is reported as hidden by the first entry of that name, the same entries
    // that Extract leaves out.
    if (auto [it, fresh] = first.emplace(std::string(e.Name()), i); !fresh) {
      problem("hidden by entry #" + std::to_string(it->second) + " of the same name");
    }
    std::string text;
    // Contents are checked through the same Describe that List uses, so damage found there counts
    // as a problem here too.
    if (!archive->Read(e, data, &error)) {
      problem(error);
    } else if (!Describe(e.Name(), data, &text)) {
      problem(text);
    }
  }
  if (problems != 0) return cli.Fail(path + ": " + std::to_string(problems) + " problem(s)");
  std::cout << path << ": ok, " << entries.size() << " entries\n";
  return toolcli::kOk;
}

}  // namespace ovtcmd

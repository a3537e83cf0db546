// arctool: look inside ".ARC" archives, take files out, make new ones.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/puzzle_archive.h"
#include "formats/archive.h"
#include "formats/bytes.h"
#include "tools/arctool/arc_pack.h"
#include "tools/arctool/ovt_commands.h"
#include "tools/arctool/puzzle_pack.h"
#include "tools/arctool/tool_cli.h"
#include "platform/posix/output_file.h"

namespace fs = std::filesystem;
using formats::ArcEntry;
using formats::PackedArchive;
using formats::Printable;

namespace {

using toolcli::kOk;

const char kUsageText[] =
    "usage: arctool COMMAND ARCHIVE [ARGS]\n"
    "\n"
    "Looks inside and makes \".ARC\" archives (entry count, scrambled directory\n"
    "of 12-byte names with size and offset, entry data).\n"
    "\n"
    "commands:\n"
    "  list ARCHIVE                     name, size and offset of every entry\n"
    "  extract ARCHIVE [-C DIR] [NAME...]\n"
    "                                   write every entry, or the named ones, into DIR\n"
    "                                   (default: the current folder)\n"
    "  create ARCHIVE PATH...           pack files under their upper-cased names (at\n"
    "                                   most 12 bytes); a folder adds the files in it\n"
    "  verify ARCHIVE                   check the directory and that every entry lies\n"
    "                                   inside the file\n"
    "  puzzle-create ARCHIVE FILE...    pack files into a \"puzzle.arc\" archive: names\n"
    "                                   kept as they are (at most 16 bytes), directory\n"
    "                                   sorted ignoring case, bodies LZSS-compressed\n"
    "  puzzle-list ARCHIVE              name, stored size, offset and decoded size of\n"
    "                                   every entry of a \"puzzle.arc\" archive; fails\n"
    "                                   when an entry cannot be decoded\n"
    "  ovt-create ARCHIVE FILE...       pack files into an \"ovt.arc\" archive under their\n"
    "                                   names as given (at most 12 bytes, no two the same\n"
    "                                   in lower case; no \".gp0\" over 2,700,000 bytes)\n"
    "  ovt-list ARCHIVE                 name, size and offset of every entry of an\n"
    "                                   \"ovt.arc\" archive, and what it holds: a picture's\n"
    "                                   decoded length, an animation's cells and track\n"
    "                                   lengths, a sound's format and length\n"
    "  ovt-extract ARCHIVE [-C DIR] [NAME...]\n"
    "                                   write every entry of an \"ovt.arc\", or the named\n"
    "                                   ones, into DIR (default: the current folder)\n"
    "  ovt-verify ARCHIVE               check an \"ovt.arc\": directory, names, and that\n"
    "                                   every picture, animation and sound reads\n";

const toolcli::Cli kCli{"arctool", kUsageText};

// The PackedArchive owns the file; if Ready() is false, the message joins the path with
// OpenError().
std::unique_ptr<PackedArchive> OpenArchive(const std::string& path, std::string* error) {
  std::unique_ptr<formats::RandomAccessFile> file = arcpack::OpenHostFile(path, error);
  if (!file) return nullptr;
  auto archive = std::make_unique<PackedArchive>(std::move(file));
  if (!archive->Ready()) {
    *error = path + ": not a readable archive: " + archive->OpenError();
    return nullptr;
  }
  return archive;
}

int List(const std::string& path) {
  std::string error;
  std::unique_ptr<PackedArchive> archive = OpenArchive(path, &error);
  if (!archive) return kCli.Fail(error);
  std::printf("%-14s %10s %10s\n", "NAME", "SIZE", "OFFSET");
  // Summed in 64 bits, since many 32-bit sizes can pass 4 GiB.
  uint64_t total = 0;
  for (uint32_t i = 0; i < archive->Count(); ++i) {
    ArcEntry e = archive->EntryAt(i);
    std::printf("%-14s %10u %10u\n", Printable(e.Name()).c_str(), e.size, e.offset);
    total += e.size;
  }
  std::printf("%u entries, %llu bytes of data, archive %llu bytes\n", archive->Count(),
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(archive->FileSize()));
  return kOk;
}

bool WriteEntry(const fs::path& folder, std::string_view name, const std::vector<uint8_t>& data,
                std::string* error) {
  std::string checked;
  // Only names that make one plain file in the folder are written, and
  // nothing that lies in the folder already is followed (a link is replaced).
  if (!arcpack::StoredName(name, &checked, error)) return false;
  // checked serves only as a test; the entry is written under its name as stored in the archive.
  return platform::posix::WriteFileInFolder(
      folder.string(), std::string(name),
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error);
}

int Extract(const std::string& path, const fs::path& folder, const std::vector<std::string>& names) {
  std::string error;
  std::unique_ptr<PackedArchive> archive = OpenArchive(path, &error);
  if (!archive) return kCli.Fail(error);
  std::error_code ec;
  // create_directories also succeeds when the folder already exists.
  fs::create_directories(folder, ec);
  if (ec) return kCli.Fail("cannot create folder " + folder.string() + ": " + ec.message());

  int status = kOk;
  std::vector<uint8_t> data;
  // Named mode: a failed name is reported and the rest still run; the status of the last failure
  // is returned.
  if (!names.empty()) {
    for (const std::string& name : names) {
      std::optional<ArcEntry> entry = archive->Find(name);
      if (!archive->ReadEntry(name, data, &error) || !WriteEntry(folder, entry->Name(), data, &error)) {
        status = kCli.Fail(error);
        continue;
      }
      std::cout << entry->Name() << "\n";
    }
    return status;
  }
  // Every entry; a later entry of the same name can never be looked up, so it is left out.
  std::map<std::string, uint32_t, std::less<>> written;
  for (uint32_t i = 0; i < archive->Count(); ++i) {
    ArcEntry entry = archive->EntryAt(i);
    std::string name(entry.Name());
    // The first entry of a name wins; later ones go to standard error without changing status.
    if (auto it = written.find(name); it != written.end()) {
      std::cerr << "arctool: entry #" << i << " " << Printable(name) << " left out: the same name as entry #"
                << it->second << "\n";
      continue;
    }
    // A failed entry is not recorded, so a later entry of the same name is still tried.
    if (!archive->ReadEntryAt(i, data, &error) || !WriteEntry(folder, name, data, &error)) {
      status = kCli.Fail("entry #" + std::to_string(i) + ": " + Printable(error));
      continue;
    }
    written.emplace(name, i);
    std::cout << name << "\n";
  }
  return status;
}

int Create(const std::string& path, const std::vector<std::string>& inputs) {
  std::error_code ec;
  // Absolute form of the output, to spot it among a folder's files.
  const fs::path target = fs::absolute(path, ec);
  std::vector<fs::path> files;
  for (const std::string& input : inputs) {
    // A folder adds only its direct files; a subfolder ends the run instead of being walked.
    if (fs::is_directory(input, ec)) {
      std::vector<fs::path> in_folder;
      for (const fs::directory_entry& e : fs::directory_iterator(input, ec)) {
        if (e.is_directory()) return kCli.Fail(e.path().string() + ": archives hold no folders");
        if (fs::absolute(e.path(), ec) == target) continue;  // an earlier run's output
        in_folder.push_back(e.path());
      }
      // directory_iterator with ec yields nothing on error, so the error is caught after the loop.
      if (ec) return kCli.Fail("cannot list " + input + ": " + ec.message());
      // Sorted so the order of entries does not follow the file system's listing order.
      std::sort(in_folder.begin(), in_folder.end());
      files.insert(files.end(), in_folder.begin(), in_folder.end());
    } else if (fs::exists(input, ec)) {
      files.emplace_back(input);
    } else {
      return kCli.Fail(input + ": no such file or folder");
    }
  }

  std::vector<arcpack::PackEntry> entries;
  std::map<std::string, std::string> sources;
  std::string error;
  for (const fs::path& file : files) {
    arcpack::PackEntry entry;
    if (!arcpack::StoredName(file.filename().string(), &entry.name, &error)) return kCli.Fail(file.string() + ": " + error);
    // Two paths that upper-case to one stored name, such as a.txt and A.TXT in different folders,
    // are refused before any data is read.
    if (auto [it, fresh] = sources.emplace(entry.name, file.string()); !fresh) {
      return kCli.Fail(file.string() + " and " + it->second + " would both be stored as " + entry.name);
    }
    if (!arcpack::ReadHostFile(file.string(), &entry.data, &error)) return kCli.Fail(error);
    entries.push_back(std::move(entry));
  }
  std::vector<uint8_t> archive;
  if (!arcpack::Pack(entries, &archive, &error)) return kCli.Fail(error);
  if (!arcpack::WriteHostFile(path, archive, &error)) return kCli.Fail(error);
  std::cout << path << ": " << entries.size() << " entries, " << archive.size() << " bytes\n";
  return kOk;
}

int Verify(const std::string& path) {
  std::string error;
  std::unique_ptr<PackedArchive> archive = OpenArchive(path, &error);
  if (!archive) return kCli.Fail(error);
  // First byte after the directory; the data of a non-empty entry must start there or later.
  const uint64_t data_start =
      formats::kArcHeaderBytes + static_cast<uint64_t>(archive->Count()) * formats::kArcEntryBytes;
  int problems = 0;
  std::map<std::string, uint32_t, std::less<>> first_of;
  for (uint32_t i = 0; i < archive->Count(); ++i) {
    const ArcEntry e = archive->EntryAt(i);
    const std::string name(e.Name());
    const std::string label = "entry #" + std::to_string(i) + " " + Printable(name);
    auto problem = [&](const std::string& what) {
      std::cerr << "arctool: " << path << ": " << label << ": " << what << "\n";
      ++problems;
    };
    std::string stored, why;
    // Names StoredName refuses are the ones extract refuses; names that pass but differ from their
    // upper-cased form cannot be found by a lookup.
    if (!arcpack::StoredName(name, &stored, &why)) {
      problem(Printable(why) + "; extract refuses it");
    } else if (stored != name) {
      problem("name has lower-case letters, so no lookup finds it");
    }
    // Summed in 64 bits so offset + size cannot wrap below the file size.
    if (static_cast<uint64_t>(e.offset) + e.size > archive->FileSize()) {
      problem("offset " + std::to_string(e.offset) + " + size " + std::to_string(e.size) +
              " passes the end of the file (" + std::to_string(archive->FileSize()) + " bytes)");
    } else if (e.size != 0 && e.offset < data_start) {
      problem("data at offset " + std::to_string(e.offset) + " lies inside the directory");
    }
    // Duplicates only warn and are not counted as problems.
    if (auto [it, fresh] = first_of.emplace(name, i); !fresh) {
      std::cerr << "arctool: " << path << ": " << label << ": warning: hidden by entry #" << it->second
                << " of the same name\n";
    }
  }
  if (problems != 0) return kCli.Fail(path + ": " + std::to_string(problems) + " problem(s)");
  std::cout << path << ": ok, " << archive->Count() << " entries\n";
  return kOk;
}

int PuzzleCreate(const std::string& path, const std::vector<std::string>& files) {
  std::vector<arcpack::PuzzlePackEntry> entries;
  std::string error;
  for (const std::string& file : files) {
    arcpack::PuzzlePackEntry entry;
    // Only the file name is kept; PackPuzzle takes the list from here.
    entry.name = fs::path(file).filename().string();
    if (!arcpack::ReadHostFile(file, &entry.data, &error)) return kCli.Fail(error);
    entries.push_back(std::move(entry));
  }
  std::vector<uint8_t> archive;
  if (!arcpack::PackPuzzle(std::move(entries), &archive, &error)) return kCli.Fail(error);
  if (!arcpack::WriteHostFile(path, archive, &error)) return kCli.Fail(error);
  std::cout << path << ": " << files.size() << " entries, " << archive.size() << " bytes\n";
  return kOk;
}

int PuzzleList(const std::string& path) {
  std::string error;
  std::unique_ptr<formats::RandomAccessFile> file = arcpack::OpenHostFile(path, &error);
  if (!file) return kCli.Fail(error);
  uint32_t count = 0;
  if (!puzzle::ReadEntryCount(*file, count, &error)) return kCli.Fail(path + ": " + error);
  std::printf("%-18s %10s %10s %10s\n", "NAME", "STORED", "OFFSET", "DECODED");
  int problems = 0;
  std::string previous;
  for (uint32_t i = 0; i < count; ++i) {
    puzzle::PuzzleArcEntry entry;
    // A directory entry that cannot be read stops the listing at once.
    if (!puzzle::ReadDirectoryEntry(*file, i, entry, &error)) return kCli.Fail(path + ": " + error);
    std::vector<uint8_t> decoded;
    // A decoding failure does not stop the listing; the row is still printed, with the decoded
    // size as it stands, and the problem counted.
    const bool ok = puzzle::ReadPuzzleEntry(*file, entry.name, decoded, &error);
    std::printf("%-18s %10u %10u %10zu\n", Printable(entry.name).c_str(), entry.size, entry.offset, decoded.size());
    // Each name must sort strictly after the one before by CompareNames, so a repeated name also
    // counts as out of order.
    if (i > 0 && puzzle::CompareNames(previous, entry.name) >= 0) {
      std::cerr << "arctool: " << path << ": entry #" << i << " is out of order\n";
      ++problems;
    }
    if (!ok) {
      std::cerr << "arctool: " << path << ": entry #" << i << ": " << Printable(error) << "\n";
      ++problems;
    }
    previous = entry.name;
  }
  if (problems != 0) return kCli.Fail(path + ": " + std::to_string(problems) + " problem(s)");
  return kOk;
}

int Run(int argc, char** argv) {
  std::string command;
  std::vector<std::string> args;
  if (int status = 0; !kCli.Start(argc, argv, &command, &args, &status)) return status;
  // Commands are checked before the archive argument, so an unknown command gets its own message.
  if (command != "list" && command != "extract" && command != "create" && command != "verify" &&
      command != "puzzle-create" && command != "puzzle-list" && command != "ovt-create" && command != "ovt-list" &&
      command != "ovt-extract" && command != "ovt-verify") {
    return kCli.Usage("unknown command \"" + command + "\"");
  }
  if (args.empty()) return kCli.Usage(command + ": no archive given");
  // The first argument is always the archive; the rest depend on the command.
  const std::string archive = args[0];
  args.erase(args.begin());

  if (command == "puzzle-create") {
    if (args.empty()) return kCli.Usage("puzzle-create: no files given");
    return PuzzleCreate(archive, args);
  }
  if (command == "puzzle-list") {
    if (!args.empty()) return kCli.Usage(command + ": unexpected argument \"" + args[0] + "\"");
    return PuzzleList(archive);
  }
  if (command == "ovt-create") {
    if (args.empty()) return kCli.Usage("ovt-create: no files given");
    return ovtcmd::Create(kCli, archive, args);
  }
  if (command == "ovt-list" || command == "ovt-verify") {
    if (!args.empty()) return kCli.Usage(command + ": unexpected argument \"" + args[0] + "\"");
    return command == "ovt-list" ? ovtcmd::List(kCli, archive) : ovtcmd::Verify(kCli, archive);
  }
  if (command == "list" || command == "verify") {
    if (!args.empty()) return kCli.Usage(command + ": unexpected argument \"" + args[0] + "\"");
    return command == "list" ? List(archive) : Verify(archive);
  }
  if (command == "create") {
    if (args.empty()) return kCli.Usage("create: no files given");
    return Create(archive, args);
  }
  // Only extract and ovt-extract reach this point. They share -C parsing, and any other word is an
  // entry name, so a name starting with '-' cannot be asked for.
  fs::path folder = ".";
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-C") {
      if (i + 1 == args.size()) return kCli.Usage(command + ": -C needs a folder");
      // A later -C replaces an earlier one.
      folder = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      return kCli.Usage(command + ": unknown option \"" + args[i] + "\"");
    } else {
      names.push_back(args[i]);
    }
  }
  if (command == "ovt-extract") return ovtcmd::Extract(kCli, archive, folder.string(), names);
  return Extract(archive, folder, names);
}

}  // namespace

int main(int argc, char** argv) { return kCli.Finish(Run(argc, argv)); }

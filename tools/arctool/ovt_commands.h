#pragma once
// arctool's commands for "ovt.arc", the opening player's archive.
#include <string>
#include <vector>

#include "tools/arctool/tool_cli.h"

namespace ovtcmd {

// Packs the files under their own names (at most 12 bytes), in the given order.
int Create(const toolcli::Cli& cli, const std::string& archive, const std::vector<std::string>& files);
// Name, size and offset of every entry, and what it holds: a picture's
// decoded length, an animation's cells and tracks, a sound's format and length.
int List(const toolcli::Cli& cli, const std::string& archive);
// Every entry, or the named ones, into a folder.
int Extract(const toolcli::Cli& cli, const std::string& archive, const std::string& folder,
            const std::vector<std::string>& names);
// The directory, the names and every entry's contents checked.
int Verify(const toolcli::Cli& cli, const std::string& archive);

}  // namespace ovtcmd

#pragma once
// A UTF-8 literal of a test as the code page 932 bytes a program stores.
#include <string>

#include "platform/machine/sjis.h"

inline std::string Sjis(const char* utf8) { return platform::machine::sjis::FromUtf8(utf8).value(); }

// embed_resources OUT.cpp KIND:ID:FILE...: a C++ source registering the files
// as compiled-in resources.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/drawkit/embed.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: embed_resources OUT.cpp KIND:ID:FILE...\n"
                 "KIND is Picture, Icon, Dialog or Data; ID a decimal number.\n";
    return 2;
  }
  std::vector<drawkit::EmbeddedFile> files;
  // Each argument from argv[2] on is one KIND:ID:FILE spec, and argv[1] is the output path. If
  // only the output path is given, the loop does not run and WriteResourceSource gets an empty
  // list. A bad spec exits with 2, the same code as the usage error.
  for (int i = 2; i < argc; ++i) {
    drawkit::EmbeddedFile f;
    std::string path, error;
    if (!drawkit::ParseEmbedSpec(argv[i], &f, &path, &error)) {
      std::cerr << "embed_resources: " << error << "\n";
      return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "embed_resources: cannot read " << path << "\n";
      return 1;
    }
    // The file is read whole, in binary mode, so its bytes are embedded unchanged.
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The label is the text after the last '/'. With no slash, find_last_of returns npos and npos
    // + 1 wraps to 0, so "logo.pcx" stays "logo.pcx".
    f.label = path.substr(path.find_last_of('/') + 1);
    files.push_back(std::move(f));
  }
  // The whole source is built in memory before OUT.cpp is opened. A generation error therefore
  // exits with 1 and leaves any existing output file untruncated.
  std::ostringstream text;
  std::string error;
  if (!drawkit::WriteResourceSource(text, files, &error)) {
    std::cerr << "embed_resources: " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text.str();
  if (!out) {
    std::cerr << "embed_resources: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

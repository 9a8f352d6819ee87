// Writes the code page 932 mapping as C++ source, read from the host's iconv:
// every one- and two-byte sequence that converts to one Unicode character, and
// for every Unicode character the bytes the host converts it to. Builds without
// a code page 932 converter (the browser's C library has none) compile this
// table instead, so they convert exactly as the desktop does.
//
//   cp932_table_generator OUTPUT.cpp

#include <exception>
#include <fstream>
#include <iostream>

#include "tools/cp932_table/cp932_mapping_source.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: cp932_table_generator OUTPUT.cpp\n";
    return 2;
  }
  std::optional<glidebox::Cp932Mapping> mapping;
  try {
    mapping = glidebox::ReadHostCp932Mapping();
  } catch (const std::exception& error) {
    std::cerr << "cp932_table_generator: " << error.what() << "\n";
    return 1;
  }
  if (!mapping) {
    std::cerr << "cp932_table_generator: this system's iconv cannot convert code page 932\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << glidebox::Cp932MappingSource(*mapping);
  out.close();
  if (!out) {
    std::cerr << "cp932_table_generator: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

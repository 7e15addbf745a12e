// The floor for a command's start-up: a C++ program that reads the files it
// is given, whole, and prints one line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    total += text.size();
  }
  std::printf("read %zu bytes\n", total);
  return 0;
}

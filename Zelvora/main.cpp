#include <cstdio>

int main() {
  std::fprintf(stderr, "Zelvora: starting\n");
  return 0;
}

// qxeval: evaluates command texts against the base library.
#include <cstdio>

int main() {
  std::fprintf(stderr, "qxeval: the expression evaluator is not built yet\n");
  return 1;
}

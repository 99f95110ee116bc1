// The executable's entry. It takes no command-line options: everything it needs is built in.

#include "app/run.hpp"

int main() {
  korvel::app::run();
}

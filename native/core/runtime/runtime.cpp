#include "core/runtime/runtime.hpp"

namespace korvel {

Runtime::Runtime(unsigned command_threads, unsigned blocking_threads)
    : commands_(command_threads), blocking_(blocking_threads) {}

Runtime::~Runtime() {
  commands_.stop();
  blocking_.stop();
  commands_.join();
  blocking_.join();
}

void Runtime::join() {
  commands_.join();
  blocking_.join();
}

}  // namespace korvel

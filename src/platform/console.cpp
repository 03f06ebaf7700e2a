// Waiting for a key on a console.

#include "platform/console.h"

namespace vbtx {

Key Console::wait_key() const {
  for (;;) {
    Key key = keyboard_->read_key(std::chrono::milliseconds(200));
    if (key) return key;
  }
}

}  // namespace vbtx

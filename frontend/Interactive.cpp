// The stand-in interactive front end: key script lines from standard input.
#include "frontend/Interactive.h"

#include <iostream>
#include <string>
#include <variant>

#include "frontend/KeyScript.h"
#include "machine/Keyboard.h"

namespace z7x {

namespace {

class StdinKeys : public KeySource {
  public:
    std::optional<uint16_t> next_key(bool wait) override {
        while (queue_.size() == 0) {
            std::string line;
            if (!std::getline(std::cin, line)) throw KeyScriptExhausted{};
            auto parsed = parse_key_script(line);
            if (auto* error = std::get_if<KeyScriptError>(&parsed)) {
                std::cerr << "z7x: " << error->message << '\n';
                continue;
            }
            for (uint16_t key : std::get<std::vector<uint16_t>>(parsed)) queue_.push(key);
        }
        return queue_.next_key(wait);
    }

  private:
    QueueKeySource queue_;
};

class StdinFrontEnd : public InteractiveFrontEnd {
  public:
    KeySource& keys() override { return keys_; }

  private:
    StdinKeys keys_;
};

}  // namespace

std::unique_ptr<InteractiveFrontEnd> make_interactive_front_end(Machine&) {
    return std::make_unique<StdinFrontEnd>();
}

}  // namespace z7x

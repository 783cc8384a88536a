#include "EndOfOptions.h"

#include <memory>
#include <string>

namespace {

// The usage line of the operands the help shows.
class ShownOperandsUsage : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = get_label("Usage") + ": " + name + " [" + get_label("OPTIONS") + "]";
        const auto shown = [](const CLI::Option* option) {
            return option->get_positional() && !option->get_group().empty();
        };
        for (const CLI::Option* operand : app->get_options(shown)) {
            usage += " " + make_option_usage(operand);
        }
        return usage + "\n";
    }
};

}  // namespace

void KeepEndOfOptionsInside(CLI::App& command) {
    // The operand before it takes every word, so nothing ever reaches this one.
    command.add_option("end-of-options")->expected(1)->group("");
    command.formatter(std::make_shared<ShownOperandsUsage>());
}

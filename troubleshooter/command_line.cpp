/*
 * Parses the program's arguments with CLI11, runs the command they name and returns its status.
 * Word tables turn flag and driver names into enumerators by way of transformer. run_command_line
 * builds the command tree, binds the options to local variables and gives each command that does
 * work a callback. Parsing fills the variables first and then fires the callback, which leaves its
 * status in result. The rest is settled after the parse: no command at all runs the information
 * report with default parameters, and a command that only groups others prints its help.
 */
#include "command_line.h"

#include "information.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace Trelvane::TroubleShooter {

namespace {

using Logging::ApiFlag;
using Logging::Driver;
using Logging::DriverFlag;

// The keys are both the words accepted on the command line and the words shown in the help. An
// enumerator without a row is refused, by word and by number alike.
const std::map<std::string, ApiFlag> api_flags_mapping = {
    {"enter", ApiFlag::ENTER}, {"exit", ApiFlag::EXIT},       {"debug", ApiFlag::DEBUG},
    {"info", ApiFlag::INFO},   {"warning", ApiFlag::WARNING}, {"error", ApiFlag::ERROR},
    {"retail", ApiFlag::RETAIL}, {"trace", ApiFlag::TRACE},   {"api_recording", ApiFlag::API_RECORDING},
};

const std::map<std::string, Driver> drivers_mapping = {{"kavra", Driver::KAVRA}, {"zento", Driver::ZENTO}};

// Eight words appear plain, with isr_ and with dpc_, and each is a flag of its own: error does not
// include isr_error. Note that isr_trace and trace_isr are different flags.
const std::map<std::string, DriverFlag> driver_flags_mapping = {
    {"retail", DriverFlag::RETAIL},
    {"error", DriverFlag::ERROR},
    {"warning", DriverFlag::WARNING},
    {"info", DriverFlag::INFO},
    {"debug", DriverFlag::DEBUG},
    {"trace", DriverFlag::TRACE},
    {"enter", DriverFlag::ENTER},
    {"exit", DriverFlag::EXIT},
    {"isr_retail", DriverFlag::ISR_RETAIL},
    {"isr_error", DriverFlag::ISR_ERROR},
    {"isr_warning", DriverFlag::ISR_WARNING},
    {"isr_info", DriverFlag::ISR_INFO},
    {"isr_debug", DriverFlag::ISR_DEBUG},
    {"isr_trace", DriverFlag::ISR_TRACE},
    {"isr_enter", DriverFlag::ISR_ENTER},
    {"isr_exit", DriverFlag::ISR_EXIT},
    {"dpc_retail", DriverFlag::DPC_RETAIL},
    {"dpc_error", DriverFlag::DPC_ERROR},
    {"dpc_warning", DriverFlag::DPC_WARNING},
    {"dpc_info", DriverFlag::DPC_INFO},
    {"dpc_debug", DriverFlag::DPC_DEBUG},
    {"dpc_trace", DriverFlag::DPC_TRACE},
    {"dpc_enter", DriverFlag::DPC_ENTER},
    {"dpc_exit", DriverFlag::DPC_EXIT},
    {"ioctl", DriverFlag::IOCTL},
    {"trace_isr", DriverFlag::TRACE_ISR},
    {"trace_alloc", DriverFlag::TRACE_ALLOC},
    {"trace_dma", DriverFlag::TRACE_DMA},
};

// A word of the table in any letter case becomes the enumerator's number; the
// number itself is accepted too.
template <typename T> CLI::CheckedTransformer transformer(const std::map<std::string, T> &table) {
  CLI::CheckedTransformer check(table, CLI::ignore_case);
  // A std::map iterates in key order, so the help lists the words alphabetically, not in the order
  // the table is written.
  std::string words;
  for (const auto &row : table)
    words += (words.empty() ? "" : ",") + row.first;
  // Replaces the description CLI11 generates, which would show the enumerators' numbers as well.
  check.description("value in {" + words + "}");
  return check;
}

// The deepest command given on the command line.
CLI::App *get_selected_parent_command(CLI::App *app) {
  // Called without an argument, get_subcommands gives only the subcommands found on the command
  // line. For "logging enable api" the recursion goes through logging and enable and ends at api;
  // with no command it returns app itself.
  for (CLI::App *sub : app->get_subcommands())
    if (sub->parsed())
      return get_selected_parent_command(sub);
  return app;
}

} // namespace

int run_command_line(int argc, const char *const *argv, const Logging::Files &files) {
  // The options and callbacks below hold references to these locals, so they must be declared in a
  // scope that outlives app.parse.
  Information::Params params;
  std::vector<ApiFlag> api_flags;
  std::vector<DriverFlag> driver_flags;
  std::vector<Driver> drivers;
  int result = 0;

  CLI::App app(std::string("Zephrin Troubleshooter (") + kVersion + ")", "");
  app.set_help_all_flag("--help-all", "Print help for all subcommands and options");
  // A refused command line: the parser's message, then the help flag to run.
  app.failure_message([](const CLI::App *parser, const CLI::Error &error) {
    std::string text = std::string(error.what()) + "\n";
    // The help flag can be absent from a parser, in which case the message stands alone.
    if (const CLI::Option *help = parser->get_help_ptr())
      text += "Run with " + help->get_name() + " for more information.\n";
    return text;
  });
  // The version line, then whatever the rest of the command line asks for
  // (without a command, the report).
  app.add_flag_callback(
      "--version", [] { std::cout << kVersion << std::endl; }, "Print the version of the application");
  app.footer("Exit status: 0 success; info: 1 no system information, 2 invalid device index, 3 no device; "
             "logging: 1 failure; 4 unexpected failure; 100 and above: command line refused.");

  // Each parent owns the subcommands it creates, so these pointers are valid as long as app lives.
  CLI::App *info = app.add_subcommand("info", "Information");
  CLI::App *logging = app.add_subcommand("logging", "Logging");
  CLI::App *enable = logging->add_subcommand("enable", "Enable logging");
  CLI::App *enable_api = enable->add_subcommand("api", "API logging");
  CLI::App *enable_driver = enable->add_subcommand("driver", "driver logging");
  CLI::App *disable = logging->add_subcommand("disable", "Disable logging.");
  CLI::App *disable_api = disable->add_subcommand("api", "API logging");
  CLI::App *disable_driver = disable->add_subcommand("driver", "driver logging");
  CLI::App *get = logging->add_subcommand("get", "Get current logging status");
  CLI::App *get_api = get->add_subcommand("api", "API logging");
  CLI::App *get_driver = get->add_subcommand("driver", "driver logging");

  info->add_option("--id", params.id,
                   "Id from the list of the device to consider (not the Board ID). If none given, all devices are "
                   "considered.")
      ->type_name("UINT");
  // Each flag records the bound value as its default text, as a newer parser
  // does by itself.
  info->add_flag("--system-info,--no-system-info{false}", params.system_info,
                 "Whether system information should be displayed.")
      ->default_str(params.system_info ? "true" : "false");
  info->add_flag("--devices-info,--no-devices-info{false}", params.devices_info,
                 "Whether devices information should be displayed.")
      ->default_str(params.devices_info ? "true" : "false");

  // Each checker is built once and attached to several options, so enabling and disabling accept
  // the same words.
  const CLI::CheckedTransformer api_words = transformer(api_flags_mapping);
  const CLI::CheckedTransformer driver_flag_words = transformer(driver_flags_mapping);
  const CLI::CheckedTransformer driver_words = transformer(drivers_mapping);
  // Used for three commands that share one drivers list. All three set the same default, so the
  // repeated calls leave the same content. default_str has to follow default_val, which sets the
  // shown text as well.
  auto add_drivers = [&](CLI::App *command) {
    // The default value fills the list too; its shown text is the words.
    command->add_option("--drivers,-d", drivers, "Drivers to consider.")
        ->transform(driver_words)
        ->default_val(std::vector<Driver>{Driver::KAVRA, Driver::ZENTO})
        ->default_str("Default: {kavra,zento}");
  };
  // Without --flags the list stays empty and is passed on that way; the help text promises that
  // this means all flags.
  enable_api->add_option("--flags,-f", api_flags, "Flags to enable. If not provided, enables all flags.")
      ->transform(api_words);
  enable_driver->add_option("--flags,-f", driver_flags, "Flags to enable. If not provided, enables all flags.")
      ->transform(driver_flag_words);
  add_drivers(enable_driver);
  disable_api->add_option("--flags,-f", api_flags, "Flags to disable. If not provided, disables all flags.")
      ->transform(api_words);
  disable_driver->add_option("--flags,-f", driver_flags, "Flags to disable. If not provided, disables all flags.")
      ->transform(driver_flag_words);
  add_drivers(disable_driver);
  add_drivers(get_driver);

  // Callbacks run inside app.parse, once the options have been read, so params already holds the
  // user's values here.
  info->callback([&] { result = Information::run(Information::Params(params)); });
  // Only the commands at the ends of the tree get a callback. Stopping at logging or enable
  // therefore runs nothing and leaves result at 0.
  enable_api->callback([&] { result = Logging::set_api(true, api_flags, files); });
  enable_driver->callback([&] { result = Logging::set_driver(true, drivers, driver_flags, files); });
  disable_api->callback([&] { result = Logging::set_api(false, api_flags, files); });
  disable_driver->callback([&] { result = Logging::set_driver(false, drivers, driver_flags, files); });
  get_api->callback([&] { result = Logging::print_api(files); });
  get_driver->callback([&] { result = Logging::print_driver(drivers, files); });

  try {
    // Help requests also arrive as a ParseError. app.exit prints the help and returns 0 for those,
    // and prints the failure message and returns the error's code for a refused command line.
    // Other exceptions thrown by a callback are not caught here.
    app.parse(argc, argv);
  } catch (const CLI::ParseError &error) {
    return app.exit(error);
  }

  CLI::App *selected = get_selected_parent_command(&app);
  // No callback has run in this case, so the report is started directly. This is also the path
  // after --version alone, which prints its line during the parse.
  if (selected == &app)
    return Information::run(Information::Params());
  // With an empty filter get_subcommands lists all the subcommands a command has, given or not.
  // For "logging enable" these are api and driver, so its help is printed; info has none and goes
  // on to return result.
  if (!selected->get_subcommands({}).empty()) {
    // A command that only groups others: its help, as a help request gives
    // it (the usage line names the program and the words that led there).
    return app.exit(CLI::CallForHelp());
  }
  return result;
}

} // namespace Trelvane::TroubleShooter

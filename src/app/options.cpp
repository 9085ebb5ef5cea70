#include "app/options.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace app {

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App cli{"Quorvelle: a side-scrolling maggot that eats its way through an army.", "quorvelle"};
    cli.add_flag("--headless", o.headless, "run without a window");
    cli.add_flag("--autopilot", o.autopilot, "let the built-in pilot play (headless, or in the window)");
    cli.add_option("--seed", o.seed, "random seed of the run");
    cli.add_option("--max-seconds", o.maxSeconds, "stop after this many simulated seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--report", o.report, "write a JSON report of the run to this file");
    cli.add_option("--screenshot", o.screenshot, "draw the last frame to this PNG file");
    cli.add_option("--save-dir", o.saveDir, "folder of the saved game");
    cli.add_option("--data-dir", o.dataDir, "folder of the content files");
    cli.add_option("--lang", o.lang, "language of the texts instead of the device's")
        ->check(CLI::IsMember({"en", "ko", "ro", "zh"}));
    cli.add_flag("--check-data", o.checkData, "check the content files and exit");
    cli.add_flag("--dump-record", o.dumpRecord, "print the stored player record as JSON and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        std::cerr << "quorvelle: " << what << "\n" << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--seed") o.seedGiven = true;
    exitCode = 0;
    return o;
}

} // namespace app

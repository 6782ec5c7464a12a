#pragma once

namespace sawline {

// The `sawline` command line: subcommands run, validate and the level tools.
int runCli(int argc, char** argv);

}  // namespace sawline

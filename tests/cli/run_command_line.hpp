// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the command line share: one run with its exit status and both streams, and a
// file in the scratch folder for the options that read one.

#include "cli/command_line.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace cli_test {

using Arguments = std::vector<std::string_view>;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome run(const Arguments& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCommandLine(arguments, out, err);
    return {status, out.str(), err.str()};
}

// A file of the given text, named after the test process so that parallel tests keep apart;
// removed with the object.
class ScratchFile {
  public:
    ScratchFile(std::string_view name, std::string_view text)
        : path_(std::filesystem::temp_directory_path() /
                ("horomeru_cli_test_" + std::to_string(::getpid()) + "_" + std::string(name))) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

} // namespace cli_test

/*
 * Gives tests a scratch folder whose life is tied to an object: made on construction, deleted on
 * destruction, with whole files written and read by name in between.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Cubrel::Test {

/// A folder of its own, removed with all it holds.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp replaces the X's in place, so path holds the real name from here on.
        if (!mkdtemp(path.data())) throw std::runtime_error("could not create " + path);
    }
    // A copy would delete the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { std::filesystem::remove_all(path); }

    std::string operator/(const std::string& name) const { return path + '/' + name; }

    /// Returns the file's path.
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(*this / name, std::ios::binary) << content;
        return *this / name;
    }

    std::string read(const std::string& name) const {
        std::ostringstream content;
        content << std::ifstream(*this / name, std::ios::binary).rdbuf();
        return content.str();
    }

private:
    std::string path = std::filesystem::temp_directory_path() / "cubrel-XXXXXX";
};

}  // namespace Cubrel::Test

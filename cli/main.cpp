#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "Cubrel.h"

namespace {

namespace fs = std::filesystem;

void printUsage(const std::string& name) {
    std::cout << "usage: " << name << " <inFile> <outFile>\n\n"
              << "Reads input tet mesh with parametrization from <inFile> \n"
              << "and writes the resulting hex mesh to <outFile> in ovm format." << std::endl;
}

/// A named pipe cannot be tried: the other side would take the trial for the whole transfer.
bool isPipe(const std::string& name) {
    std::error_code ignored;
    return fs::is_fifo(name, ignored);
}

bool isInFileGood(const std::string& name) { return isPipe(name) || std::ifstream(name).good(); }

/// Leaves things as it finds them: an existing file keeps its content, and a new one is removed.
bool isOutFileGood(const std::string& name) {
    if (isPipe(name)) return true;
    std::error_code ignored;
    const bool isNew = fs::status(name, ignored).type() == fs::file_type::not_found;
    if (!std::ofstream(name, std::ios::app).good()) return false;
    if (isNew) fs::remove(fs::canonical(name, ignored), ignored);  // the file, not a link to it
    return true;
}

bool areSameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    if (fs::equivalent(a, b, ignored)) return true;
    const fs::path path = fs::canonical(a, ignored);  // fs::equivalent does not compare pipes
    return isPipe(a) && !path.empty() && path == fs::canonical(b, ignored);
}

bool areFilesGood(const std::string& in, const std::string& out) {
    if (!isInFileGood(in))
        std::cout << "Could not open input File " << in << std::endl;
    else if (areSameFile(in, out))
        std::cout << "Output File " << out << " is the same as input File " << in << std::endl;
    else if (!isOutFileGood(out))
        std::cout << "Could not open output File " << out << std::endl;
    else
        return true;
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        printUsage(argc > 0 ? argv[0] : "cubrel");
        return 0;
    }
    const std::string in = argv[1], out = argv[2];
    if (!areFilesGood(in, out)) return 1;
    if (!areFilesGood(in, out)) return 1;  // once more, since trying the output changed the folder
    return Cubrel::extractHexMesh(in, out) ? 0 : 1;
}

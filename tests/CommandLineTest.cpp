/*
 * Runs the command-line tool through a shell in a temporary folder and checks its exit status, its
 * output and the files it leaves. The fixture puts an input mesh, an older result and a link to
 * the tool in that folder. Tests hand shell commands to run(), directly or through
 * expectFailure(), which also demands that a failed run leaves the input and the older result
 * untouched. Each test has a fresh folder, but the commands within one test share it, so a file
 * left by one can affect the next.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/Files.h"
#include "support/Generator.h"

namespace Cubrel::Test {
namespace {

using testing::HasSubstr;

class CommandLine : public testing::Test {
protected:
    CommandLine() {
        folder.write("in.txt", input);
        folder.write("old.ovm", "earlier result");
        std::filesystem::create_symlink(CUBREL_TOOL, folder / "cubrel");
    }

    /// The exit status and the output of shell commands, run in the folder.
    std::pair<int, std::string> run(const std::string& commands) const {
        // The parentheses make the redirection cover the whole command list, and each call
        // overwrites the log of the one before.
        const int status =
            std::system(("cd '" + folder / "." + "' && (" + commands + ") >log 2>&1").c_str());
        return {WEXITSTATUS(status), folder.read("log")};
    }

    void expectFailure(const std::string& commands, const std::string& message) const {
        const auto [status, output] = run(commands);
        EXPECT_EQ(status, 1) << commands;
        EXPECT_THAT(output, HasSubstr(message)) << commands;
        EXPECT_EQ(folder.read("in.txt"), input) << commands;
        EXPECT_EQ(folder.read("old.ovm"), "earlier result") << commands;
        EXPECT_FALSE(std::filesystem::exists(folder / "new.ovm")) << commands;
    }

    const TemporaryFolder folder;
    const std::string input = tetrahedralize(cubesAt({{0, 0, 0}}), {.hexesPerSide = 2}).text();
};

TEST_F(CommandLine, WritesTheMeshSilentlyToFilesLinksAndPipes) {
    // In the last command, one cat feeds pipe a while another drains pipe b. The timeout ends a
    // run that would hang on a pipe, and wait lets the second cat finish new.ovm before it is
    // read.
    for (const char* commands :
         {"./cubrel in.txt new.ovm", "./cubrel in.txt old.ovm && mv old.ovm new.ovm",
          "ln -s new.ovm link && ./cubrel in.txt link",
          "./cubrel in.txt /dev/stdout | cat >new.ovm",
          "mkfifo a b; cat in.txt >a & cat b >new.ovm & timeout 60 ./cubrel a b && wait"}) {
        EXPECT_EQ(run(commands), std::pair(0, std::string())) << commands;
        // 2 x 2 x 2 cubes.
        for (const char* section :
             {"Vertices\n27\n", "Edges\n54\n", "Faces\n36\n", "Polyhedra\n8\n"})
            EXPECT_THAT(folder.read("new.ovm"), HasSubstr(section)) << commands;
        // Without this, a later command that writes nothing would pass on the old file. It also
        // leaves the link in the third command dangling, so the tool has to create its target.
        std::filesystem::remove(folder / "new.ovm");
    }
}

TEST_F(CommandLine, PrintsItsUsageForAnyOtherNumberOfArguments) {
    const std::string usage =
        "usage: ./cubrel <inFile> <outFile>\n\n"
        "Reads input tet mesh with parametrization from <inFile> \n"
        "and writes the resulting hex mesh to <outFile> in ovm format.\n";
    for (const char* commands : {"./cubrel", "./cubrel in.txt", "./cubrel in.txt new.ovm more"})
        EXPECT_EQ(run(commands), std::pair(0, usage));
}

TEST_F(CommandLine, FailsLoudlyAndLosesNothing) {
    expectFailure("./cubrel missing old.ovm", "Could not open input File missing\n");
    expectFailure("./cubrel in.txt no/out.ovm", "Could not open output File no/out.ovm\n");
    expectFailure("./cubrel old.ovm in.txt", "could not read vertex count");
    expectFailure("./cubrel . new.ovm", "could not read vertex count");
    expectFailure("./cubrel in.txt /dev/full", "could not write all of /dev/full");
    // Ignoring the signal turns the exceeded size limit into a failed write, which the tool can
    // report, instead of a killed process.
    expectFailure("trap '' XFSZ; ulimit -f 1; ./cubrel in.txt new.ovm", "could not write all of");
    expectFailure("mkfifo pipe && timeout 60 ./cubrel pipe ./pipe", "is the same as input File");
    expectFailure("ln in.txt hard && ./cubrel in.txt hard", "is the same as input File");
    expectFailure("ln -s in.txt soft && ./cubrel in.txt soft", "is the same as input File");
}

TEST_F(CommandLine, ReportsRunningOutOfMemory) {
    const std::string limit = "ulimit -v 200000 && ";
    // Printing the usage needs hardly any memory, so if even that fails under the limit, the real
    // check would say nothing.
    if (run(limit + "./cubrel").first != 0) GTEST_SKIP() << "a sanitizer needs more address space";
    folder.write("huge.txt", tetrahedralize(cubesAt({{0, 0, 0}}), {1000}).text());
    expectFailure(limit + "./cubrel huge.txt old.ovm", "ran out of memory");
}

}  // namespace
}  // namespace Cubrel::Test

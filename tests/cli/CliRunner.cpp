#include "CliRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include "SpawnCli.h"

namespace {

CliResult Run(const std::vector<std::string>& arguments, const std::string& workingFolder,
              const std::string& outPath) {
    CaptureFile out;
    CaptureFile err;
    SpawnActions actions;
    if (outPath.empty()) {
        posix_spawn_file_actions_adddup2(actions.Get(), out.Fd(), STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, outPath.c_str(), O_WRONLY,
                                         0);
    }
    posix_spawn_file_actions_adddup2(actions.Get(), err.Fd(), STDERR_FILENO);

    CliResult result;
    result.ExitCode = WaitForExit(SpawnCli(arguments, workingFolder, actions));
    result.Out = out.Contents();
    result.Err = err.Contents();
    return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    return Run(arguments, workingFolder, {});
}

CliResult RunCliWritingTo(const std::string& outPath, const std::vector<std::string>& arguments) {
    return Run(arguments, {}, outPath);
}

// Installer: connects to the pipe of the process that started it, installs the driver the
// request names and writes the report back. The command line is not read.
#include <chrono>
#include <thread>

#include "Installer/install_driver.h"
#include "Installer/pipe.h"
#include "Installer/program.h"

int main() {
    try {
        // The starting process has this long to make its pipe ready; there is no retry.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const std::unique_ptr<IPipe> pipe = OpenPipe(kPipeName);
        if (!pipe) {
            return static_cast<int>(ExitCode::PipeOpenFailed);
        }
        const std::unique_ptr<IDeviceApi> devices = CreateSystemDeviceApi();
        return static_cast<int>(RunRequest(
            *pipe, [&](const SetupRequest& request) { return InstallDriver(*devices, request); }));
    } catch (...) {
        return static_cast<int>(ExitCode::UnexpectedFailure);
    }
}

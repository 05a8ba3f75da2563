/*
 * Checks that an unknown system folder leads to nothing being removed or started, where joining
 * names to an empty path would give a relative one. The removal test fills the current folder with
 * names such a path would hit and compares its listing before and after. The launch test
 * configures sh, which a search of the path would find. Both unset HOME only after their sandbox
 * exists.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "flow/launch_control.h"

#include "flow/uninstall_steps.h"
#include "support/flow/installation.h"

namespace {

using namespace testing_support;

TEST(RemovalStep, SkipsTargetsOfUnknownFoldersInsteadOfUsingTheCurrentFolder) {
    Installation product;
    WriteTextFile(product.ownPath, "uninstaller");
    // With no home folder every per-user folder is unknown; the current folder holds what a
    // bare relative name would hit.
    const std::wstring cwd = product.sandbox.Path(L"cwd");
    WriteTextFile(cwd + L"/OlvarenTest/" + product.systemName + L"/keep", "k");
    WriteTextFile(cwd + L"/Temp/" + product.systemName + L"/keep", "k");
    WriteTextFile(cwd + L"/" + product.context->GetShortcutName(), "k");
    WriteTextFile(cwd + L"/" + product.systemName + L"/keep", "k");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(ToFsPath(cwd));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"}) {
        unsetenv(name);
    }
    const std::string before = ChecksumListing(cwd);
    RemovalStep(product.context, {});
    std::filesystem::current_path(previous);
    EXPECT_EQ(ChecksumListing(cwd), before);
    // Unknown folders are skipped, not treated as failures, so the run still counts as an
    // uninstall.
    EXPECT_TRUE(product.context->IsUninstalled());
}

TEST(LaunchControl, StartsNothingWhenTheInstallationFolderIsUnknown) {
    Sandbox sandbox;
    unsetenv("HOME"); // no per-user programs folder: the installation folder is unknown
    const std::wstring marker = sandbox.Path(L"launched");
    auto options = std::make_shared<ConfigDictionary>(ConfigDictionary{
        {L"MainExe", L"sh"}, {L"launch.args", L"-c \"echo x > '" + marker + L"'\""}});
    auto context =
        std::make_shared<Context>(std::make_shared<ConfigLibrary>(
                                      std::vector<std::shared_ptr<Config>>{options, builtInConfig}),
                                  L"Olvaren Pellamor");
    // Secures the premise: with a known folder, the launch could fail for another reason.
    ASSERT_TRUE(context->GetFileSystem()->GetInstallDirectory().Empty());
    LaunchControl(context).LaunchProduct();
    // An absence cannot be waited for, so a wrongly started shell gets two seconds to write its
    // marker.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(Exists(marker)) << "a bare name was searched on the path";
}

} // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "flow/uninstall_steps.h"
#include "unit/flow/installation.h"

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
    EXPECT_TRUE(product.context->IsUninstalled());
}

} // namespace

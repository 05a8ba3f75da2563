/*
 * Checks that LaunchProduct starts the configured MainExe only when it lies in the installation
 * folder. Each candidate is a script that creates the file passed in launch.args, so a marker on
 * disk proves that it ran. The cases share one context, whose two settings are overwritten before
 * each launch.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "flow/launch_control.h"

#include "support/flow/installation.h"
#include "system/text.h"

namespace {

using namespace testing_support;

// A script that writes the file named by its first argument.
void WriteMarkerScript(const std::wstring& path) {
    WriteTextFile(path, "#!/bin/sh\necho started > \"$1\"\n");
    chmod(ToUtf8(path).c_str(), 0755);
}

TEST(LaunchControl, StartsOnlyAProgramOfTheInstallationFolder) {
    Installation product;
    const Directory folder = product.context->GetFileSystem()->GetInstallDirectory();
    WriteMarkerScript(folder.Join(L"product.sh").Path());
    // Beside the installation folder, so the absolute path and ../outside.sh name the same
    // existing script.
    const std::wstring outside = folder.RemoveFileName().Join(L"outside.sh").Path();
    WriteMarkerScript(outside);
    struct Case {
        const wchar_t* name;
        std::wstring mainExe;
        bool starts;
    };
    // The refused ones first: when the allowed one has started, they had their chance.
    const Case cases[] = {
        {L"absolute", outside, false},
        {L"above the folder", L"../outside.sh", false},
        {L"in the folder", L"product.sh", true},
    };
    auto marker = [&](const Case& c) { return product.sandbox.Path(c.name); };
    for (const Case& c : cases) {
        product.context->GetConfig()->Set(L"MainExe", c.mainExe);
        // Quoted because the marker's name is the case name, which can contain spaces.
        product.context->GetConfig()->Set(L"launch.args", L"\"" + marker(c) + L"\"");
        LaunchControl(product.context).LaunchProduct();
    }
    EXPECT_TRUE(WaitFor([&] { return Exists(marker(cases[2])); }, 10));
    for (const Case& c : cases) {
        EXPECT_EQ(Exists(marker(c)), c.starts) << ToUtf8(c.name);
    }
}

} // namespace

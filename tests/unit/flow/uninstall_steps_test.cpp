#include <gtest/gtest.h>

#include "flow/context.h"
#include "flow/uninstall_steps.h"
#include "system/text.h"
#include "unit/flow/installation.h"

namespace {

using namespace testing_support;

TEST(RemovalStep, RemovesEveryTargetButTheRunningProgramThenMarks) {
    Installation product;
    product.Seed();
    RemovalStep(product.context, {});

    EXPECT_EQ(product.install.ListNames(),
              std::vector<std::wstring>{L"PellamorUninstaller" + ProgramExtension()});
    EXPECT_FALSE(Exists(product.context->GetLocalDataDirectory().Path()));
    EXPECT_FALSE(Exists(product.context->GetRoamingDataDirectory().Path()));
    EXPECT_FALSE(Exists(product.System(SystemDirectory::Temp).Join(product.systemName).Path()));
    for (const auto& base : {product.System(SystemDirectory::Desktop),
                             product.System(SystemDirectory::Startup), product.StartMenu()}) {
        EXPECT_FALSE(Exists(product.Shortcut(base).Path())) << ToUtf8(base.Path());
    }
    EXPECT_FALSE(Exists(product.StartMenu().Join(product.systemName).Path()));
    EXPECT_FALSE(product.KeyExists(product.ProductSubkey()));
    EXPECT_FALSE(product.KeyExists(product.UninstallSubkey()));
    EXPECT_TRUE(product.context->IsUninstalled());

    EXPECT_TRUE(Exists(product.sandbox.Path(L"programs/Other/keep.txt")));
    EXPECT_TRUE(Exists(
        product.context->GetLocalDataDirectory().RemoveFileName().Join(L"Other.dat").Path()));
    EXPECT_TRUE(product.AutostartValueExists()) << "the autostart value is the next step's";

    AutostartRemovalStep(product.context, {});
    EXPECT_FALSE(product.AutostartValueExists());
}

TEST(RemovalStep, FirstFailureStopsEverythingAfterIt) {
    Installation product;
    product.Seed();
    // A "shortcut" that exists and cannot be removed: a folder with content.
    const Directory desktopShortcut = product.Shortcut(product.System(SystemDirectory::Desktop));
    desktopShortcut.RemoveFile();
    WriteTextFile(desktopShortcut.Join(L"inside.txt").Path(), "x");

    try {
        RemovalStep(product.context, {});
        ADD_FAILURE() << "the step must fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), desktopShortcut.Path());
    }
    // Before the failure: done. After it: untouched.
    EXPECT_FALSE(Exists(product.install.Join(L"pellamor.exe").Path()));
    EXPECT_FALSE(Exists(product.context->GetLocalDataDirectory().Path()));
    EXPECT_TRUE(Exists(product.Shortcut(product.System(SystemDirectory::Startup)).Path()));
    EXPECT_TRUE(Exists(product.Shortcut(product.StartMenu()).Path()));
    EXPECT_TRUE(Exists(product.StartMenu().Join(product.systemName).Path()));
    EXPECT_TRUE(product.KeyExists(product.ProductSubkey()));
    EXPECT_TRUE(product.KeyExists(product.UninstallSubkey()));
    EXPECT_FALSE(product.context->IsUninstalled());

    AutostartRemovalStep(product.context, {});
    EXPECT_TRUE(product.AutostartValueExists()) << "not marked: the value stays";
}

} // namespace

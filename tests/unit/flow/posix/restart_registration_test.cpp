// Registrations for the restart that the native stand-in refuses part way through a removal.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/context.h"
#include "flow/uninstall_steps.h"
#include "support/flow/installation.h"
#include "system/text.h"

namespace {

using namespace testing_support;

// Lets files of this process grow to at most bytes while the object lives: the stand-in's
// pending list then takes the registrations that fit and refuses the next one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return set; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
    bool set = false;
};

// The bytes the pending list takes for these paths.
rlim_t ListSize(const std::vector<std::wstring>& paths) {
    rlim_t size = 0;
    for (const std::wstring& path : paths) {
        size += ToUtf8(path).size() + 1;
    }
    return size;
}

TEST(RestartRegistration, WhatWasRegisteredBeforeALaterFailureIsKept) {
    struct Case {
        const char* name;
        bool folderRefused; // else the subfolder that keeps the held file is refused
    };
    for (const Case& c : {Case{"the subfolder cannot be registered", false},
                          Case{"the installation folder cannot be registered", true}}) {
        SCOPED_TRACE(c.name);
        Installation product;
        product.Seed();
        const Directory drivers = product.install.Join(L"drivers");
        const Directory held = drivers.Join(L"db.bin");
        std::vector<std::wstring> fits{held.Path()};
        if (c.folderRefused) {
            fits.push_back(drivers.Path());
        }
        {
            const HeldOpen hold(held.Path());
            ASSERT_TRUE(hold.Ready());
            const FileSizeLimit limit(ListSize(fits));
            ASSERT_TRUE(limit.Set());
            try {
                RemovalStep(product.context, {});
                ADD_FAILURE() << "the step must fail";
            } catch (const FileError& error) {
                EXPECT_EQ(error.Path(), c.folderRefused ? product.install.Path() : drivers.Path());
            }
        }
        // Both modes report this list: the silent run on standard error, the window on its
        // end screen.
        EXPECT_EQ(product.context->GetRestartRemovals(), fits);
        EXPECT_FALSE(product.context->IsUninstalled());
        EXPECT_TRUE(product.AllKeysLeft());
        EXPECT_EQ(RestartMachine(), fits);
    }
}

TEST(RestartRegistration, HeldFileWhoseNameIsNotUtf8StopsTheStep) {
    Installation product;
    product.Seed();
    // A name the wide form cannot carry: registering that form would name another file.
    const std::string name = "held-\xff\xfe.bin";
    const std::string path = ToUtf8(product.install.Join(L"drivers").Path()) + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(RemovalStep(product.context, {}), FileError);
    close(fd);
    EXPECT_EQ(product.context->GetRestartRemovals(), std::vector<std::wstring>{});
    EXPECT_EQ(RestartMachine(), std::vector<std::wstring>{}) << "nothing registered";
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    EXPECT_FALSE(product.context->IsUninstalled());
}

} // namespace

/*
 * Checks where the raise service places its socket and who can reach it. The tests steer it
 * through XDG_RUNTIME_DIR and TMPDIR, pointed below a sandbox, and then inspect the folder or
 * socket on disk. Both variables belong to the whole process, so the fixture saves them before
 * each test and restores them after stopping the service.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/utils.h>

#include "app/ipc_service.h"
#include "app/single_instance.h"
#include "support/gui/gui_test.h"
#include "support/system/sandbox.h"

namespace {

using namespace testing_support;

// lstat describes a link itself instead of its target. When the path is missing, info stays
// zeroed, and the type checks on it fail.
struct stat Inspect(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

class IpcServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
            const char* value = getenv(name);
            // nullopt records an unset variable, which must be unset again later and not become an
            // empty one.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Also runs after tests that stopped the service themselves or never started it. The
        // sandbox is a member, so its folder is removed only after this.
        StopSingleInstance();
        for (const auto& [name, value] : saved) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }

    // Must stay declared before root, whose initializer reads it.
    Sandbox sandbox;
    std::string root = std::filesystem::path(ToFsPath(sandbox.Root())).string();
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(IpcServiceTest, SocketLivesInAPrivateFolderOfTheUser) {
    struct Case {
        const char* name;
        const char* runtime; // XDG_RUNTIME_DIR below the sandbox, or nullptr for unset
        std::string folder;  // the socket's folder below the sandbox
    };
    const Case cases[] = {
        {"session runtime folder", "run", "run/pellamor"},
        {"no runtime folder", nullptr, "tmp/pellamor-" + std::to_string(geteuid())},
        {"empty runtime folder", "", "tmp/pellamor-" + std::to_string(geteuid())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a service folder, so the mode checked below comes from this
        // case's call and not from an earlier one.
        std::filesystem::remove_all(root + "/run");
        std::filesystem::remove_all(root + "/tmp");
        std::filesystem::create_directories(root + "/run");
        std::filesystem::create_directories(root + "/tmp");
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        if (c.runtime == nullptr) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            // Set but empty is a case of its own, and is expected to fall back to TMPDIR just as
            // an unset variable does.
            setenv("XDG_RUNTIME_DIR", *c.runtime ? (root + "/" + c.runtime).c_str() : "", 1);
        }
        const mode_t mask = umask(0); // the folder must not depend on the caller's umask
        const std::string service(RaiseServiceName().fn_str());
        umask(mask);

        EXPECT_EQ(service, root + "/" + c.folder + "/62540");
        const struct stat folder = Inspect(root + "/" + c.folder);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        // The mask 07777 also covers the setuid, setgid and sticky bits, so the mode must be
        // exactly 0700.
        EXPECT_EQ(folder.st_mode & 07777, 0700u);
        EXPECT_EQ(folder.st_uid, geteuid());
    }
}

TEST_F(IpcServiceTest, FolderThatIsNotPrivateIsNotUsed) {
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    std::filesystem::create_directories(root + "/run");
    std::filesystem::create_directories(root + "/elsewhere");
    // The link's target is itself private, so that case can be refused only because the path is a
    // link.
    chmod((root + "/elsewhere").c_str(), 0700);

    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, hence both paths come in
        // as arguments.
        void (*prepare)(const std::string& folder, const std::string& root);
        bool asRoot = false; // only root can hand a folder to another user
    };
    const Case cases[] = {
        {"readable by others",
         [](const std::string& folder, const std::string&) {
             std::filesystem::create_directory(folder);
             // The mode is set separately because creation is subject to the umask: under 077 the
             // folder would come out as 0700 and the case would test nothing.
             chmod(folder.c_str(), 0755);
         }},
        {"writable by the group",
         [](const std::string& folder, const std::string&) {
             std::filesystem::create_directory(folder);
             chmod(folder.c_str(), 0770);
         }},
        {"a link to a private folder",
         [](const std::string& folder, const std::string& base) {
             std::filesystem::create_directory_symlink(base + "/elsewhere", folder);
         }},
        {"a file",
         [](const std::string& folder, const std::string&) {
             // Widening character by character is right only for an ASCII path.
             WriteTextFile(std::wstring(folder.begin(), folder.end()), "x");
         }},
        {"private, but another user's",
         [](const std::string& folder, const std::string&) {
             std::filesystem::create_directory(folder);
             chmod(folder.c_str(), 0700);
             // A failed ASSERT leaves only this lambda; the loop still goes on to its own check.
             ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && geteuid() != 0) {
            std::cout << "skipped \"" << c.name << "\": needs root to chown the folder\n";
            continue;
        }
        const std::string folder = root + "/run/pellamor";
        // Removes a link from an earlier case without following it, so "elsewhere" survives.
        std::filesystem::remove_all(folder);
        c.prepare(folder, root);
        // An empty name is the refusal. TMPDIR must not serve as a fallback here, although it does
        // when no runtime folder is given.
        EXPECT_TRUE(RaiseServiceName().empty());
    }
}

TEST_F(IpcServiceTest, ServerSocketExistsWhileItServes) {
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    std::filesystem::create_directories(root + "/run");
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("first"));
    StartRaiseServer(frame);
    const std::string socket = root + "/run/pellamor/62540";
    const struct stat info = Inspect(socket);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 picks the group's and others' bits, all of which must be clear.
    EXPECT_EQ(info.st_mode & 077, 0u); // nobody else may connect

    StopSingleInstance();
    // Stopping must take the socket file away as well, not just end the service.
    EXPECT_FALSE(std::filesystem::exists(socket));
    // Destroy only queues a top-level window for deletion, so events have to be handled before it
    // is gone.
    frame->Destroy();
    Pump();
}

} // namespace

#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What the serving side does once the installer has connected.
struct PeerScript {
    /// Whether the pipe is served at all (no server: the installer finds no pipe).
    bool serve = true;
    /// Bytes sent to the installer right after it connects.
    std::vector<std::uint8_t> send;
    /// Close the serving end right after sending: what was sent stays readable for the
    /// installer, but it cannot answer.
    bool closeAfterSend = false;
    /// Serve a message-mode pipe (Windows): what is sent goes as one message, which the
    /// installer reads in pieces when it is longer than a read (its end, opened by CreateFileW,
    /// reads in byte mode, so the pieces come without ERROR_MORE_DATA). Natively the socket is
    /// a byte stream either way.
    bool messageMode = false;
    /// Once connected, act as the installer's connection (Windows: ImpersonateNamedPipeClient)
    /// and note the level its token grants (`PeerRun::impersonationLevel`).
    bool impersonate = false;
};

/// What one run of the installer did.
struct PeerRun {
    /// The installer's exit code; -1 when it could not be started or was stopped.
    int exitCode = -1;
    /// Every byte the installer wrote into the pipe.
    std::vector<std::uint8_t> received;
    /// Time from the start of the installer to its end.
    double seconds = 0;
    /// With `PeerScript::impersonate` on Windows: the SECURITY_IMPERSONATION_LEVEL of the token
    /// the server got from the installer's connection; -1 when none was got (and natively).
    int impersonationLevel = -1;
};

/// Starts the installer program, serves its pipe as the script says, collects what it writes
/// and waits (at most about a minute) for it to end.
PeerRun RunInstallerWithPeer(const std::string& installerPath, const PeerScript& script);

/// A request frame: the 4-byte little-endian byte count and the text as UTF-16LE with a
/// final NUL.
std::vector<std::uint8_t> RequestFrame(const std::u16string& text);

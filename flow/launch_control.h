#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "system/process.h"

class Context;

/// A window position asked for on the command line ("pos"); valid is false when absent or
/// malformed.
struct RequestedPosition {
    bool valid = false;
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const RequestedPosition&, const RequestedPosition&) = default;
};

/// Reads "x,y": two decimal 32-bit integers (leading blanks and a sign allowed, anything after
/// the digits ignored) around the first comma.
RequestedPosition ParseRequestedPosition(const std::wstring& text);

/// What the flow needs to know or do about the product's process and an elevated restart.
class ILaunchControl {
public:
    virtual ~ILaunchControl() = default;
    /// Stores screen, position and (when configured) language for an elevated restart.
    /// Returns whether "lang" was copied.
    virtual bool SaveRelaunchState(const std::wstring& screenName, std::int32_t x,
                                   std::int32_t y) = 0;
    /// The screen requested on the command line ("screen"), or "".
    virtual std::wstring GetRelaunchScreen() = 0;
    /// The window position requested on the command line ("pos").
    virtual RequestedPosition GetRelaunchPosition() = 0;
    /// Whether the product's executable runs from its installation folder.
    virtual bool IsProductRunning() = 0;
    /// Ends the product's process; true when there is no product or the termination succeeded.
    virtual bool StopProduct() = 0;
    /// Starts the installed product with the configured "launch.args".
    virtual void LaunchProduct() = 0;
    /// Whether the product is to be started after the work ("run").
    virtual bool ShouldLaunchProduct() = 0;
};

/// The launch control of a run, bound to its context.
class LaunchControl : public ILaunchControl {
public:
    explicit LaunchControl(std::shared_ptr<Context> runContext);

    /// Names the product's executable and the folder it runs from.
    void SetProduct(const std::wstring& exeName, const std::wstring& folder);
    /// The options an elevated restart carries before the command-line options.
    std::shared_ptr<ConfigDictionary> GetRelaunchOptions() const { return relaunchOptions; }

    bool SaveRelaunchState(const std::wstring& screenName, std::int32_t x, std::int32_t y) override;
    std::wstring GetRelaunchScreen() override;
    RequestedPosition GetRelaunchPosition() override;
    bool IsProductRunning() override;
    bool StopProduct() override;
    void LaunchProduct() override;
    bool ShouldLaunchProduct() override;

private:
    std::shared_ptr<Context> context;
    std::shared_ptr<ConfigDictionary> relaunchOptions;
    std::wstring productExeName;
    std::wstring productFolder;
    ProcessTable processes;
};

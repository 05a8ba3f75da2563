#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "flow/task_list.h"

class Context;

/// The removal step refused to start: a configuration value would put a target outside its
/// base folder, or the program's own folder holds more than the product. Nothing was removed.
/// The message is one line.
class RemovalRefused : public std::runtime_error {
public:
    explicit RemovalRefused(const std::wstring& message);
};

/// Checks what the removal step is about to touch and throws RemovalRefused when SystemName is
/// not one valid name, when "AppData" or "Registry" is present, not empty and not a relative
/// path of valid names, or when the own folder is, or holds, a protected folder.
void CheckRemovalTargets(const Context& context);

/// Throws RemovalRefused when logPath is, or lies inside, what the removal removes (the
/// installation folder, the folder being emptied, the data, temporary and start-menu folders,
/// the shortcuts), compared as LiesWithin does: the run would delete its own log.
void CheckLogLocation(const Context& context, const std::wstring& logPath);

/// Writes to the run's log the folders, shortcuts and keys the removal resolved.
void LogRemovalTargets(const Context& context);

/// The first uninstall step: does nothing, so progress shows one third at once.
void EmptyStep(const std::shared_ptr<Context>& context, const ProgressCallback& progress);

/// Removes the product: the installation folder's content (except the running executable),
/// the data and temporary folders, the shortcuts, the start-menu folder, the registry entries
/// (after reporting the removal), then marks the context uninstalled. First checks the targets
/// (CheckRemovalTargets). A file that cannot be removed throws FileError and stops the step
/// before anything later is touched, except an entry of the installation folder that another
/// program holds open while the product itself is not running: that entry, its folders and the
/// installation folder are left to the next restart (Context::GetRestartRemovals) and the step
/// goes on, each noted the moment it is registered; when registering one fails (the
/// installation folder's own registration included), the failure stands. Before each removal it
/// passes a checkpoint of the context, where a requested stop ends the step with RunStopped.
void RemovalStep(const std::shared_ptr<Context>& context, const ProgressCallback& progress);

/// Deletes the product's autostart value once the removal step has marked the context.
void AutostartRemovalStep(const std::shared_ptr<Context>& context,
                          const ProgressCallback& progress);

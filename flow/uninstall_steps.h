#pragma once

#include <memory>

#include "flow/task_list.h"

class Context;

/// The first uninstall step: does nothing, so progress shows one third at once.
void EmptyStep(const std::shared_ptr<Context>& context, const ProgressCallback& progress);

/// Removes the product: the installation folder's content (except the running executable),
/// the data and temporary folders, the shortcuts, the start-menu folder, the registry entries
/// (after reporting the removal), then marks the context uninstalled. A file that cannot be
/// removed throws FileError and stops the step before anything later is touched.
void RemovalStep(const std::shared_ptr<Context>& context, const ProgressCallback& progress);

/// Deletes the product's autostart value once the removal step has marked the context.
void AutostartRemovalStep(const std::shared_ptr<Context>& context,
                          const ProgressCallback& progress);

/*
 * Turns a caught exception into one wide-character line, choosing the wording by its dynamic type.
 */
#include "flow/process_exception.h"

#include "system/directory.h"
#include "system/platform.h"
#include "system/text.h"

std::wstring DescribeFailure(const std::exception& failure) {
    if (const auto* file = dynamic_cast<const FileError*>(&failure)) {
        return file->Operation() + L" \"" + file->Path() + L"\" failed: " +
               SystemErrorText(file->Code()) + L" (system error " + std::to_wstring(file->Code()) +
               L")";
    }
    // Tested before the fallback because what() gives only a fixed text for this type.
    if (const auto* process = dynamic_cast<const ProcessException*>(&failure)) {
        return process->message;
    }
    return FromUtf8(failure.what());
}

#pragma once

/// Whether the window tests run as a Windows program under Wine, whose window system differs
/// from Windows' in a few measured ways (reported pointer jumps, lost presses).
bool RunsUnderWine();

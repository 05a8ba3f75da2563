#pragma once

/// What a request to close the main window does.
enum class CloseMode : int {
    AskFirst = 0,    ///< ask the user
    CloseAtOnce = 1, ///< close
    Refuse = 2,      ///< refuse, showing nothing
};

/// What the window header shows (each screen carries one).
enum class HeaderMode : int {
    Welcome = 0, ///< language control and window buttons on white
    Plain = 1,   ///< window buttons on white
    Branded = 2, ///< logo, name, tag line and window buttons on BlueGrey50
    Busy = 3,    ///< logo, name and tag line on BlueGrey50
};

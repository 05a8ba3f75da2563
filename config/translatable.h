#pragma once

/// Marks a text that the program translates later, where it is data rather than a translation
/// call (table rows, button names), so that xgettext finds it (keyword N_). It changes nothing.
#define N_(text) text

#pragma once

#include <string>

/// The first two letters of the toolkit's canonical name of the system language ("de" from
/// "de_DE", "nb" from "nb_NO"), or "" when the toolkit does not know the system language.
/// Natively the toolkit reads LC_ALL, LC_MESSAGES and LANG, in this order.
std::wstring SystemLanguageCode();

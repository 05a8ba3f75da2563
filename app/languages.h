#pragma once

#include <string>
#include <vector>

/// The codes of the languages that have a translation catalog, English first.
extern const std::vector<std::wstring> catalogLanguages;

/// The first two letters of the toolkit's canonical name of the system language ("de" from
/// "de_DE"), or "" when the toolkit does not know the system language.
std::wstring SystemLanguageCode();

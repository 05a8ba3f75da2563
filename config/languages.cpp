/*
 * Holds two constant tables that are linked by language code alone, so a code must be spelled the
 * same in both. Each catalog code has its row in the name table.
 */
#include "config/languages.h"

const std::vector<std::wstring> catalogLanguages = {L"en", L"cs", L"da", L"de", L"es", L"fi", L"fr",
                                                    L"hu", L"it", L"ja", L"nb", L"nl", L"pl", L"pt",
                                                    L"ru", L"sv", L"tr", L"uk", L"zh"};

// The rows "be", "ko", "kk" and "sk" have a name but no entry in catalogLanguages.
const std::vector<LanguageEntry> languageTable = {
    {L"en", L"English"},      {L"be", L"Беларуская мова"},
    {L"cs", L"Čeština"},      {L"da", L"Dansk"},
    {L"de", L"Deutsch"},      {L"es", L"Español"},
    {L"fi", L"Suomi"},        {L"fr", L"Français"},
    {L"hu", L"Magyar nyelv"}, {L"it", L"Italiano"},
    {L"ja", L"日本語"},       {L"ko", L"한국어/韓國語"},
    {L"kk", L"Қазақша"},      {L"nl", L"Nederlands"},
    {L"nb", L"Norsk"},        {L"pl", L"Polski"},
    {L"pt", L"Português"},    {L"ru", L"Русский"},
    {L"sk", L"Slovenčina"},   {L"sv", L"Svenska"},
    {L"tr", L"Türkçe"},       {L"uk", L"Українська мова"},
    {L"zh", L"汉语"},
};

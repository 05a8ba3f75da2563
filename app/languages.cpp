/*
 * Defines the catalog language list; English must stay first, as the header promises that order.
 */
#include "app/languages.h"

const std::vector<std::wstring> catalogLanguages = {L"en", L"cs", L"da", L"de", L"es", L"fi", L"fr",
                                                    L"hu", L"it", L"ja", L"nb", L"nl", L"pl", L"pt",
                                                    L"ru", L"sv", L"tr", L"uk", L"zh"};

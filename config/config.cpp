/*
 * Keeps settings as string pairs, in one dictionary or in a stack of layers, and turns a branding
 * table into the display texts of an install or uninstall run. A look-up in a stack goes from its
 * own writable layer down through the given ones, so a value set at run time hides a lower one
 * without changing it. The shared tables are built during static initialization, so static objects
 * of another source file can't count on finding them ready.
 */
#include "config/config.h"

#include <stdexcept>
#include <string_view>

#include "config/translatable.h"

// Reads through the virtual Get, so a ConfigLibrary answers with its topmost value. Just "" and
// exactly "0" are false: "false" or "00" count as true.
bool Config::GetFlag(const std::wstring& key) const {
    const std::wstring value = Get(key);
    return !value.empty() && value != L"0";
}

void Config::SetFlag(const std::wstring& key) {
    Set(key, L"1");
}

ConfigDictionary::ConfigDictionary(
    const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    for (const auto& [key, value] : pairs) {
        values.emplace(key, value); // emplace keeps the first value of a repeated key
    }
}

// Delegates to the vector constructor so that the first value wins here too: {a,1},{a,2} keeps 1.
ConfigDictionary::ConfigDictionary(
    std::initializer_list<std::pair<std::wstring, std::wstring>> pairs)
    : ConfigDictionary(std::vector<std::pair<std::wstring, std::wstring>>(pairs)) {}

std::wstring ConfigDictionary::Get(const std::wstring& key) const {
    const auto it = values.find(key);
    // An absent key and a key with an empty value look the same to the caller; Has tells them
    // apart.
    return it == values.end() ? std::wstring() : it->second;
}

void ConfigDictionary::Set(const std::wstring& key, const std::wstring& value) {
    values[key] = value;
}

bool ConfigDictionary::Has(const std::wstring& key) const {
    return values.contains(key);
}

ConfigMap ConfigDictionary::All() const {
    return values;
}

bool ConfigDictionary::Empty() const {
    return values.empty();
}

// The given layers are shared, not copied, so later changes to them show through. None may be
// null, as each look-up calls through the pointers.
ConfigLibrary::ConfigLibrary(const std::vector<std::shared_ptr<Config>>& given) {
    layers.reserve(given.size() + 1);
    layers.push_back(std::make_shared<ConfigDictionary>());
    layers.insert(layers.end(), given.begin(), given.end());
}

std::wstring ConfigLibrary::Get(const std::wstring& key) const {
    for (const auto& layer : layers) {
        // Has decides, not an empty result: setting "opt.menu" to "" above builtInConfig hides its
        // "1", and GetFlag turns false.
        if (layer->Has(key)) {
            return layer->Get(key);
        }
    }
    return {};
}

void ConfigLibrary::Set(const std::wstring& key, const std::wstring& value) {
    // The constructor puts this dictionary first, so front() exists even when no layers were
    // given.
    layers.front()->Set(key, value);
}

bool ConfigLibrary::Has(const std::wstring& key) const {
    for (const auto& layer : layers) {
        if (layer->Has(key)) {
            return true;
        }
    }
    return false;
}

ConfigMap ConfigLibrary::All() const {
    ConfigMap merged;
    // Going from the top layer down makes the surviving value of a repeated key the one Get
    // returns.
    for (const auto& layer : layers) {
        merged.merge(layer->All()); // merge leaves keys that are already present untouched
    }
    return merged;
}

bool ConfigLibrary::Empty() const {
    for (const auto& layer : layers) {
        if (!layer->Empty()) {
            return false;
        }
    }
    return true;
}

// Only the pointer is const: a Set through it would change the values for every holder. "msvc2019"
// is present but empty, so Has is true while GetFlag is false.
const std::shared_ptr<ConfigDictionary> builtInConfig =
    std::make_shared<ConfigDictionary>(std::initializer_list<std::pair<std::wstring, std::wstring>>{
        {L"SystemName", L"Pellamor"},
        {L"MainExe", L"pellamor.exe"},
        {L"Publisher", L"Vornholm LTD."},
        {L"ConfigUrl", L"https://api.olvaren.example/apps/olvaren-pellamor/payload"},
        {L"Registry", L"Olvaren"},
        {L"AppData", L"Olvaren"},
        {L"Uninstaller", L"PellamorUninstaller.exe"},
        {L"application.urls.installer", L"https://download.olvaren.example/program_downloader.php"},
        {L"application.urls.landing", L"https://www.olvaren.example"},
        {L"application.urls.delete", L"https://www.olvaren.example/support/faq/question/155.html"},
        {L"application.urls.eula", L"https://www.olvaren.example/terms.html"},
        {L"application.urls.privacy", L"https://www.olvaren.example/privacy_policies.html"},
        {L"opt.desktop", L"1"},
        {L"opt.menu", L"1"},
        {L"nofree", L"1"},
        {L"msvc2019", L""},
    });

BrandingTable::BrandingTable(Rows given) : rows(std::move(given)) {}

const std::wstring& BrandingTable::At(const std::string& key) const {
    const auto it = rows.find(key);
    if (it == rows.end()) {
        throw std::out_of_range("invalid unordered_map<K, T> key");
    }
    return it->second;
}

const std::wstring* BrandingTable::Find(const std::string& key) const {
    const auto it = rows.find(key);
    // The pointer leads into the table's own row and is valid only as long as the table lives.
    return it == rows.end() ? nullptr : &it->second;
}

// N_ leaves the marked texts untranslated, so whoever shows them has to translate them. The Info
// rows must be numbered from 1 without a gap.
const BrandingTable BrandingDictionary(BrandingTable::Rows{
    {"DisplayName", L"Olvaren Pellamor"},
    {"Thesis", L""},
    // Pieces of one wide literal: xgettext joins "a" "b", but not L"a" L"b".
    {"Description", N_(L"Fix and update all the device drivers by yourself. The software is "
                       "totally free and you do not need call to service center.")},
    {"Info1", N_(L"Update old drivers")},
    {"Info2", N_(L"Find missing drivers")},
    {"Info3", N_(L"Install drivers automatically in one click")},
    {"Info4", N_(L"Daily updated drivers database")},
    {"Domain", L"Pellamor"},
    {"ButtonColor", L"#01B8EB"},
    {"ButtonHover", L"#018FD1"},
    {"ButtonPress", L"#01CEF9"},
    {"LabelColor", L"#FFFFFF"},
});

ProductTexts BuildProductTexts(const BrandingTable& branding, int mode) {
    ProductTexts texts;
    const std::pair<const char*, std::wstring ProductTexts::*> fields[] = {
        {"DisplayName", &ProductTexts::displayName},
        {"Thesis", &ProductTexts::thesis},
        {"Description", &ProductTexts::description},
        {"BottomDesc", &ProductTexts::bottomDesc},
        {"BottomUrl", &ProductTexts::bottomUrl},
        {"BottomLink", &ProductTexts::bottomLink},
        {"FrontOptionUrl", &ProductTexts::frontOptionUrl},
        {"FrontOptionLink", &ProductTexts::frontOptionLink},
    };
    for (const auto& [key, field] : fields) {
        try {
            texts.*field = branding.At(key);
        } catch (const std::out_of_range&) {
            // A text the brand does not define stays empty.
        }
    }
    // Info1 to Info4 in BrandingDictionary give four lines, and the missing Info5 ends the loop. A
    // table with Info1 and Info3 would give one line.
    for (int i = 1;; ++i) {
        const std::wstring* line = branding.Find("Info" + std::to_string(i));
        if (line == nullptr) {
            break;
        }
        texts.infoLines.push_back(*line);
    }
    // Every mode other than 0 gets the uninstall texts.
    if (mode != 0) {
        texts.progressTitle = N_(L"Uninstalling");
        texts.finishMessage = N_(L"Uninstall complete");
        texts.finishButton = N_(L"Close");
    } else {
        texts.progressTitle = N_(L"Installation");
        texts.finishMessage = N_(L"Installation completed. The software will be launched after "
                                 "the installer is finished");
        texts.finishButton = N_(L"Continue");
    }
    return texts;
}

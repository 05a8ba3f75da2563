#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/// Wide-string key/value map as returned by Config::All().
using ConfigMap = std::unordered_map<std::wstring, std::wstring>;

/// String-keyed store of wide-string values. Keys compare exactly (case-sensitive).
class Config {
public:
    virtual ~Config() = default;
    /// The value of key, or "" when the key is absent.
    virtual std::wstring Get(const std::wstring& key) const = 0;
    /// Inserts key or replaces its value.
    virtual void Set(const std::wstring& key, const std::wstring& value) = 0;
    /// Whether key is present; an empty value counts as present.
    virtual bool Has(const std::wstring& key) const = 0;
    /// A copy of every key/value pair.
    virtual ConfigMap All() const = 0;
    /// Whether no key is present.
    virtual bool Empty() const = 0;

    /// True when the value of key is non-empty and not "0".
    bool GetFlag(const std::wstring& key) const;
    /// Sets key to "1".
    void SetFlag(const std::wstring& key);
};

/// A Config over one dictionary.
class ConfigDictionary : public Config {
public:
    ConfigDictionary() = default;
    /// From ordered pairs; a key that repeats keeps its first value.
    explicit ConfigDictionary(const std::vector<std::pair<std::wstring, std::wstring>>& pairs);
    ConfigDictionary(std::initializer_list<std::pair<std::wstring, std::wstring>> pairs);

    std::wstring Get(const std::wstring& key) const override;
    void Set(const std::wstring& key, const std::wstring& value) override;
    bool Has(const std::wstring& key) const override;
    ConfigMap All() const override;
    bool Empty() const override;

private:
    ConfigMap values;
};

/// An ordered stack of Config layers under a writable dictionary of its own (layer 0).
/// Reads take the first layer that has the key; writes go to layer 0 only.
class ConfigLibrary : public Config {
public:
    explicit ConfigLibrary(const std::vector<std::shared_ptr<Config>>& layers);

    std::wstring Get(const std::wstring& key) const override;
    void Set(const std::wstring& key, const std::wstring& value) override;
    bool Has(const std::wstring& key) const override;
    ConfigMap All() const override;
    bool Empty() const override;

private:
    std::vector<std::shared_ptr<Config>> layers;
};

/// The built-in product table: product name, executables, registry and data folder names,
/// web addresses and option flags. Read-only by convention.
extern const std::shared_ptr<ConfigDictionary> builtInConfig;

/// Display texts and colours of the product brand.
class BrandingTable {
public:
    using Rows = std::unordered_map<std::string, std::wstring>;

    explicit BrandingTable(Rows rows);
    /// Strict look-up: throws std::out_of_range("invalid unordered_map<K, T> key") when absent.
    const std::wstring& At(const std::string& key) const;
    /// Look-up that reports absence as nullptr.
    const std::wstring* Find(const std::string& key) const;
    /// Every row.
    const Rows& All() const { return rows; }

private:
    Rows rows;
};

/// The process-wide branding table of this build.
extern const BrandingTable BrandingDictionary;

/// Display texts of the product, built once at start-up and copied to their consumers.
struct ProductTexts {
    /// The product's name as shown: window title, header, shortcut names ("DisplayName").
    std::wstring displayName;
    /// A short line under the name ("Thesis"); may be empty.
    std::wstring thesis;
    /// Title of the progress screen ("Uninstalling" or "Installation", by mode).
    std::wstring progressTitle;
    /// Text of the end screen, by mode.
    std::wstring finishMessage;
    /// Label of the end screen's button ("Close" or "Continue", by mode).
    std::wstring finishButton;
    /// The product's description on the first screen ("Description").
    std::wstring description;
    /// Feature lines "Info1", "Info2", ... up to the first missing number.
    std::vector<std::wstring> infoLines;
    /// Text, address and link label of the bottom line ("BottomDesc", "BottomUrl",
    /// "BottomLink"); empty when the brand has none.
    std::wstring bottomDesc;
    std::wstring bottomUrl;
    std::wstring bottomLink;
    /// Address and label of the optional offer link on the first screen ("FrontOptionUrl",
    /// "FrontOptionLink"); empty when the brand has none.
    std::wstring frontOptionUrl;
    std::wstring frontOptionLink;
};

/// Builds the display texts from a branding table; mode 1 = uninstall, 0 = install.
ProductTexts BuildProductTexts(const BrandingTable& branding, int mode);

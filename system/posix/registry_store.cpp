/*
 * Keeps registry keys and typed values in one text file per root. Load and Update choose the file
 * by root and read it through LoadFile and Parse into a Store. Update holds an exclusive lock
 * across the read, the caller's change and ReplaceFile, so two updates cannot overwrite each
 * other's work; Load takes no lock and relies on the rename in ReplaceFile to meet a whole file.
 * The maps are indexed by folded text, while Key::path and Value::name carry the spelling that
 * Serialize writes. FindKey and CreateKey take paths as Resolve returns them.
 */
#include "system/posix/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

#include "system/posix/environment.h"
#include "system/posix/unique_fd.h"
#include "system/text.h"

namespace posix::registry {

namespace {

// Serialize writes this as the first line and Parse refuses a file that starts otherwise, so
// changing it makes existing stores unreadable.
constexpr const char* header = "pellamor-registry 1";

std::string StoreFile(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine:
        return MachineRoot() + "/var/lib/pellamor-registry/HKEY_LOCAL_MACHINE";
    case RegistryRoot::ClassesRoot:
        return MachineRoot() + "/var/lib/pellamor-registry/HKEY_CLASSES_ROOT";
    // Every other root number means the current user. Without a configuration folder the name is
    // empty, which Load and Update report as failure before touching the disk.
    default: {
        const std::string config = ConfigHome();
        return config.empty() ? std::string() : config + "/pellamor-registry/HKEY_CURRENT_USER";
    }
    }
}

std::vector<std::wstring> Components(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : path) {
        if (c == L'\\') {
            if (!part.empty()) {
                parts.push_back(std::move(part));
            }
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next component.
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(std::move(part));
    }
    return parts;
}

// Bytes that would break the line format become %XX.
std::string Escape(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Spaces separate fields and newlines end records, so both must go, and '%' itself must go
        // to keep the encoding reversible. A newline (0x0A) becomes %0A; bytes from 0x80 up pass
        // through, which leaves UTF-8 text intact.
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%4" fails here because 0 + 2 >= 2, while "%41" passes and gives
        // 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Adjacent or trailing spaces yield empty fields instead of being merged. The format needs this:
// the root key is written as "key " and must come back as the two fields "key" and "".
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space - start));
        if (space == std::string::npos) {
            return fields;
        }
        start = space + 1;
    }
}

bool MakeFolders(const std::string& file) {
    // The search starts at 1 to skip the leading slash, and the part after the last slash is never
    // created, since that is the file itself.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // write may accept fewer bytes than asked, so the loop goes on from the first unwritten
        // one.
        const ssize_t written = write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the file's new content next to it and renames it into place, so that a reader sees
// either the old or the new store, never a part of one.
bool ReplaceFile(const std::string& file, const std::string& data) {
    // The temporary file shares the store's folder because rename cannot cross file systems.
    std::string temporary = file + ".XXXXXX";
    posix::UniqueFd fd(mkstemp(temporary.data()));
    if (!fd) {
        return false;
    }
    // mkstemp creates the file readable by its owner only, hence the fchmod. The data is synced
    // before the rename, so that a crash cannot leave the store's name on content that never
    // reached the disk.
    const bool written =
        WriteAll(fd.Get(), data) && fchmod(fd.Get(), 0644) == 0 && fsync(fd.Get()) == 0;
    fd.Reset();
    if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. A failure here does not change the
    // result, as the new store is already in place.
    const std::string folder = file.substr(0, file.rfind('/'));
    if (const posix::UniqueFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folderFd) {
        fsync(folderFd.Get());
    }
    return true;
}

bool LoadFile(const std::string& file, Store& store) {
    store.keys.clear();
    CreateKey(store, L"");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // A missing file leaves just the root key created above. Any other open error is a
        // failure, which keeps Update from replacing a store it could not read.
        return errno == ENOENT;
    }
    return Parse(in, store);
}

// An exclusive lock on the store's companion lock file, released when the object goes.
class StoreLock {
public:
    // The lock sits on a separate file because ReplaceFile puts a new file under the store's name;
    // a lock on the store would stay with the replaced one. The call blocks until the lock is
    // free.
    explicit StoreLock(const std::string& file)
        : fd(open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd && flock(fd.Get(), LOCK_EX) != 0) {
            fd.Reset();
        }
    }
    bool Locked() const { return static_cast<bool>(fd); }

private:
    posix::UniqueFd fd;
};

} // namespace

bool Parse(std::istream& in, Store& store) {
    std::string line;
    if (!std::getline(in, line)) {
        return true; // empty file: empty store
    }
    if (line != header) {
        return false;
    }
    // Value lines belong to the latest key line, and one that comes before any key is damage. The
    // pointer stays valid while keys are added, because std::map does not move its elements.
    Key* current = nullptr;
    std::string first;
    std::string second;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() == 2 && fields[0] == "key") {
            if (!Unescape(fields[1], first)) {
                return false;
            }
            current = &CreateKey(store, FromUtf8(first));
        } else if (fields.size() == 4 && fields[0] == "value" && current != nullptr) {
            Value value;
            try {
                value.type = static_cast<std::uint32_t>(std::stoul(fields[1]));
            } catch (const std::exception&) {
                return false;
            }
            if (!Unescape(fields[2], first) || !Unescape(fields[3], second)) {
                return false;
            }
            value.name = FromUtf8(first);
            value.data = std::move(second);
            // A repeated value name overwrites the earlier one, even if its case differs.
            current->values[Fold(value.name)] = std::move(value);
        } else if (!line.empty()) {
            return false;
        }
    }
    // The loop also ends on a read error, which only bad() tells apart from the normal end of the
    // file.
    return !in.bad();
}

std::string Serialize(const Store& store) {
    std::string out = std::string(header) + "\n";
    for (const auto& [folded, key] : store.keys) {
        out += "key " + Escape(ToUtf8(key.path)) + "\n";
        for (const auto& [name, value] : key.values) {
            // A string value "My Dir" holding "a b" becomes the line "value 1 My%20Dir a%20b".
            out += "value " + std::to_string(value.type) + " " + Escape(ToUtf8(value.name)) + " " +
                   Escape(value.data) + "\n";
        }
    }
    return out;
}

std::wstring Fold(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    return out;
}

std::wstring Resolve(RegistryRoot root, const std::wstring& subkey, bool view64) {
    std::vector<std::wstring> parts = Components(subkey);
    // With the 32-bit view, "Software\Foo" becomes "Software\WOW6432Node\Foo", and SOFTWARE alone
    // is redirected too. A path that already names the node is left alone, so resolving twice adds
    // nothing.
    if (root == RegistryRoot::LocalMachine && !view64 && !parts.empty() &&
        Fold(parts[0]) == L"SOFTWARE" && (parts.size() < 2 || Fold(parts[1]) != L"WOW6432NODE")) {
        parts.insert(parts.begin() + 1, L"WOW6432Node");
    }
    std::wstring path;
    for (const std::wstring& part : parts) {
        if (!path.empty()) {
            path += L'\\';
        }
        path += part;
    }
    return path;
}

Key* FindKey(Store& store, const std::wstring& path) {
    const auto found = store.keys.find(Fold(path));
    return found == store.keys.end() ? nullptr : &found->second;
}

Key& CreateKey(Store& store, const std::wstring& path) {
    // Parents first, so that every prefix of a key exists as a key too.
    std::size_t separator = path.find(L'\\');
    while (separator != std::wstring::npos) {
        const std::wstring parent = path.substr(0, separator);
        store.keys.try_emplace(Fold(parent), Key{parent, {}});
        separator = path.find(L'\\', separator + 1);
    }
    // try_emplace leaves an existing key untouched, so its values and first spelling survive a
    // request in another case.
    return store.keys.try_emplace(Fold(path), Key{path, {}}).first->second;
}

bool Load(RegistryRoot root, Store& store) {
    const std::string file = StoreFile(root);
    return !file.empty() && LoadFile(file, store);
}

bool Update(RegistryRoot root, const std::function<bool(Store&)>& change) {
    const std::string file = StoreFile(root);
    // The folders must exist before the lock file can be created in them.
    if (file.empty() || !MakeFolders(file)) {
        return false;
    }
    const StoreLock lock(file);
    Store store;
    if (!lock.Locked() || !LoadFile(file, store)) {
        return false;
    }
    // A change that returns false is no error: the file stays as it was and the call succeeds.
    if (!change(store)) {
        return true;
    }
    return ReplaceFile(file, Serialize(store));
}

} // namespace posix::registry

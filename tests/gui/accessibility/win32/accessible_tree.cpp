// accessible_tree.exe HWND OUT [NAME]: walks the accessible tree of the window whose handle is
// given (hexadecimal) from this process, as a screen reader does, and writes it to the file OUT
// in UTF-8, one object a line: its depth as leading blanks, then role, name, state, value and
// default action separated by tabs. With NAME, afterwards performs the default action of the first
// visible object of that name and writes a last line "action<TAB>NAME<TAB>done" (or "failed
// 0x..."). Exit code: 0 walked (and acted), 1 the action's object was missing or refused, 2 bad
// arguments, 3 the window gave no accessible object, 4 the output could not be written.
#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "com_objects.h"

namespace {

using namespace accessible;

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::wstring StateWords(long state) {
    static const std::pair<long, const wchar_t*> words[] = {
        {STATE_SYSTEM_INVISIBLE, L"invisible"}, {STATE_SYSTEM_UNAVAILABLE, L"unavailable"},
        {STATE_SYSTEM_FOCUSABLE, L"focusable"}, {STATE_SYSTEM_FOCUSED, L"focused"},
        {STATE_SYSTEM_CHECKED, L"checked"},     {STATE_SYSTEM_READONLY, L"read-only"},
    };
    std::wstring text;
    for (const auto& [flag, word] : words) {
        if ((state & flag) != 0) {
            text += text.empty() ? L"" : L" ";
            text += word;
        }
    }
    return text;
}

struct Walk {
    std::wstring text;
    std::wstring actionName;
    ComPtr<IAccessible> actionTarget;

    /// Describes one object: itself (child CHILDID_SELF) or a simple element child of it.
    void Describe(IAccessible* object, VARIANT child, int depth) {
        Bstr name;
        Bstr value;
        Variant role;
        Variant state;
        Bstr defaultAction;
        object->get_accName(child, &name.text);
        object->get_accValue(child, &value.text);
        object->get_accDefaultAction(child, &defaultAction.text);
        const bool hasRole =
            SUCCEEDED(object->get_accRole(child, &role.value)) && role.value.vt == VT_I4;
        const bool hasState =
            SUCCEEDED(object->get_accState(child, &state.value)) && state.value.vt == VT_I4;
        text += std::wstring(static_cast<std::size_t>(depth) * 2, L' ');
        text += hasRole ? RoleWord(role.value.lVal) : L"no role";
        // A wrapped label's line breaks, which a reader speaks as blanks, would end the line.
        std::wstring oneLine = name.Text();
        std::replace(oneLine.begin(), oneLine.end(), L'\n', L' ');
        text += L"\t" + oneLine;
        text += L"\t" + (hasState ? StateWords(state.value.lVal) : L"no state");
        text += L"\t" + value.Text() + L"\t" + defaultAction.Text() + L"\n";
        if (!actionName.empty() && actionTarget.Get() == nullptr && child.lVal == CHILDID_SELF &&
            name.Text() == actionName && hasState &&
            (state.value.lVal & STATE_SYSTEM_INVISIBLE) == 0) {
            object->AddRef();
            *actionTarget.Out() = object;
        }
    }

    void Visit(IAccessible* object, int depth) {
        Describe(object, Self(), depth);
        long count = 0;
        if (depth > 30 || FAILED(object->get_accChildCount(&count)) || count <= 0) {
            return;
        }
        std::vector<VARIANT> children(static_cast<std::size_t>(count));
        for (VARIANT& child : children) {
            VariantInit(&child);
        }
        long obtained = 0;
        if (SUCCEEDED(AccessibleChildren(object, 0, count, children.data(), &obtained))) {
            for (long i = 0; i < obtained; ++i) {
                VARIANT& child = children[static_cast<std::size_t>(i)];
                if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
                    ComPtr<IAccessible> inner;
                    if (SUCCEEDED(child.pdispVal->QueryInterface(
                            IID_IAccessible, reinterpret_cast<void**>(inner.Out())))) {
                        Visit(inner.Get(), depth + 1);
                    }
                } else if (child.vt == VT_I4) {
                    Describe(object, child, depth + 1);
                }
            }
        }
        for (VARIANT& child : children) {
            VariantClear(&child);
        }
    }
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: accessible_tree HWND OUT [NAME]\n", stderr);
        return 2;
    }
    wchar_t* end = nullptr;
    const unsigned long long handle = std::wcstoull(argv[1], &end, 16);
    const auto window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
    if (end == argv[1] || *end != L'\0' || !IsWindow(window)) {
        std::fputs("accessible_tree: no such window\n", stderr);
        return 2;
    }
    const ComApartment apartment;
    ComPtr<IAccessible> root;
    const HRESULT found =
        apartment.ok
            ? AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(root.Out()))
            : E_FAIL;
    if (FAILED(found) || root.Get() == nullptr) {
        std::fprintf(stderr, "accessible_tree: the window gave no accessible object (0x%08lx)\n",
                     static_cast<unsigned long>(found));
        return 3;
    }
    Walk walk;
    if (argc == 4) {
        walk.actionName = argv[3];
    }
    walk.Visit(root.Get(), 0);
    int status = 0;
    if (!walk.actionName.empty()) {
        HRESULT result = E_FAIL;
        if (walk.actionTarget.Get() != nullptr) {
            result = walk.actionTarget->accDoDefaultAction(Self());
        }
        wchar_t outcome[32];
        std::swprintf(outcome, 32, L"failed 0x%08lx", static_cast<unsigned long>(result));
        walk.text += L"action\t" + walk.actionName + L"\t" +
                     (SUCCEEDED(result) ? std::wstring(L"done") : std::wstring(outcome)) + L"\n";
        status = SUCCEEDED(result) ? 0 : 1;
    }
    return WriteUtf8(argv[2], walk.text) ? status : 4;
}

// shell_verb VERB FILE: what Explorer does when the user opens FILE, or picks
// another verb from its menu: ShellExecuteEx with the verb, which reads the
// command from the file type's registry entries. Waits for the program it
// started and exits with its status; 2 when none started.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "OwnedHandle.h"

namespace {

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using OwnedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Windows looks a file type up in the user's classes first, then the machine's,
// through its merged view of HKEY_CLASSES_ROOT; Wine 8 has no such view and
// reads the machine's alone. So the user's class of the file's extension is
// found here, as the merged view finds it, and ShellExecuteEx runs its verb.
OwnedKey UsersClassOf(const std::wstring& file) {
    const std::size_t dot = file.find_last_of(L".\\/");
    if (dot == std::wstring::npos || file[dot] != L'.') return nullptr;
    const std::wstring classes = L"Software\\Classes\\";
    wchar_t name[256] = {};
    DWORD size = sizeof name;
    if (RegGetValueW(HKEY_CURRENT_USER, (classes + file.substr(dot)).c_str(), nullptr,
                     RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (classes + name).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return OwnedKey(key);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: shell_verb VERB FILE\n", stderr);
        return 2;
    }
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    run.lpVerb = argv[1];
    run.lpFile = argv[2];
    run.nShow = SW_SHOWNORMAL;
    const OwnedKey usersClass = UsersClassOf(argv[2]);
    if (usersClass) {
        run.fMask |= SEE_MASK_CLASSKEY;
        run.hkeyClass = usersClass.get();
    }
    if (!ShellExecuteExW(&run) || run.hProcess == nullptr) {
        std::fprintf(stderr, "shell_verb: %ls on %ls started nothing (error %lu)\n", argv[1],
                     argv[2], GetLastError());
        return 2;
    }
    const OwnedHandle program(run.hProcess);
    WaitForSingleObject(program.get(), INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(program.get(), &status);
    return static_cast<int>(status);
}

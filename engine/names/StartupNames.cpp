/*
 * Decides whether a name is one that programs read as they start. Both checks compare a folded
 * form of the name, in lower case and without trailing dots and spaces, so "QT.CONF." is treated
 * as "qt.conf". One check answers with a reason, empty when there is no objection, the other with
 * yes or no.
 */
#include "names/StartupNames.h"

#include <algorithm>
#include <array>

namespace modBinary {
namespace {

// What shells, logins and desktops read from the folders they start in (the home
// folder, /etc, an autostart folder), as they are named there without a dot.
constexpr std::array<std::string_view, 23> StartupFiles = {
    "autorun.inf", "bash.bashrc", "bash_profile", "bashrc",      "config.fish", "csh.cshrc",
    "csh.login",   "cshrc",       "desktop.ini",  "environment", "kshrc",       "mkshrc",
    "profile",     "rc.local",    "xinitrc",      "xprofile",    "xsession",    "xsessionrc",
    "zlogin",      "zlogout",     "zprofile",     "zshenv",      "zshrc",
};

// Expects a folded name. The search for ".so." inside it finds versioned libraries, such as
// "libx.so.6".
bool IsSharedLibrary(std::string_view name) {
    return name.ends_with(".so") || name.find(".so.") != std::string_view::npos ||
           name.ends_with(".dll");
}

// Windows reads program.exe.local and program.exe.manifest beside a program as it loads it.
bool IsLoaderRedirection(std::string_view name) {
    return name.ends_with(".local") || name.ends_with(".manifest");
}

// The own names are folded here, but the name must come in folded already.
bool IsOwnName(std::string_view name, const std::vector<std::string>& ownNames) {
    return std::ranges::any_of(ownNames,
                               [&](const std::string& own) { return ComparableName(own) == name; });
}

}  // namespace

std::string ComparableName(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    std::string comparable(name);
    // Only ASCII letters change. The bytes of other UTF-8 characters lie outside A to Z and stay
    // whole.
    for (char& c : comparable)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return comparable;
}

std::string WhyProgramFolderRefuses(std::string_view name,
                                    const std::vector<std::string>& OwnNames) {
    // The first reason that applies is the one given, so ".x.so" is refused as a library and not
    // as hidden.
    const std::string comparable = ComparableName(name);
    if (comparable == "qt.conf" || comparable == "qt6.conf")
        return "Qt reads a file of that name there when the program starts";
    if (IsSharedLibrary(comparable))
        return "it is named as a library, which the program could load from there";
    if (IsLoaderRedirection(comparable))
        return "Windows reads a file of that name there when the program starts";
    // Tests the name as given, because folding turns a name made only of dots into an empty
    // string.
    if (name.starts_with('.')) return "it is hidden, and nothing there may be out of sight";
    if (IsOwnName(comparable, OwnNames)) return "it has the name of the program's own file";
    return {};
}

bool IsStartupFileName(std::string_view name) {
    const std::string comparable = ComparableName(name);
    // The binary search needs StartupFiles kept in byte order, where "." sorts before "_" and "_"
    // before letters; an entry added out of order could be missed.
    return name.starts_with('.') || comparable.ends_with(".desktop") ||
           std::ranges::binary_search(StartupFiles, std::string_view(comparable));
}

}  // namespace modBinary

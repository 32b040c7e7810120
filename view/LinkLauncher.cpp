/*
 * Decides whether a link may leave the program and hands it to the shell. Open turns away inner
 * links, calls the installed starter when the name matches, and then takes one of two paths: a web
 * address needs the approval of IsOpenableAddress, a program name a Yes in the message box. The
 * starter is one pointer shared by the whole process.
 */
#include "view/LinkLauncher.h"

#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"

#include <cstring>
#include <string>

namespace {

LinkLauncher::HiddenGameStarter& InstalledStarter()
{
    static LinkLauncher::HiddenGameStarter starter = nullptr;
    return starter;
}

constexpr const char* kOpenablePrefixes[] = {"http://", "https://", "ftp://", "mailto:"};
constexpr const char* kProgramQuestion = "Start this program link?\n\n";
constexpr const char* kProgramCaption = "Program Link";

bool Refuse()
{
    ShellSeam::Beep(MB_ICONQUESTION);
    return false;
}

HINSTANCE ProgramInstance()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandleA(nullptr);
}

} // namespace

// Returns the starter it replaces, so a caller can put it back; null switches the name check in
// Open off.
LinkLauncher::HiddenGameStarter LinkLauncher::SetHiddenGameStarter(HiddenGameStarter starter)
{
    const HiddenGameStarter previous = InstalledStarter();
    InstalledStarter() = starter;
    return previous;
}

bool LinkLauncher::IsExternal(const OVLinkRecord& link)
{
    return link.kind == OVLinkRecord::kProgram || link.kind == OVLinkRecord::kWeb;
}

bool LinkLauncher::IsOpenableAddress(const char* address)
{
    if (!address)
        return false;
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed, so they
    // pass.
    for (const char* c = address; *c; ++c)
        if (uint8_t(*c) <= ' ' || *c == 0x7F)
            return false;
    for (const char* prefix : kOpenablePrefixes) {
        const size_t length = std::strlen(prefix);
        if (_strnicmp(address, prefix, length) == 0 && address[length] != '\0')
            return true;
    }
    return false;
}

bool LinkLauncher::Open(HWND owner, const OVLinkRecord& link)
{
    if (!IsExternal(link))
        return Refuse();
    // The record keeps its terminator inside the field: Read puts one there.
    const std::string name(link.address, strnlen(link.address, sizeof link.address));
    if (_stricmp(name.c_str(), kHiddenGameName) == 0 && InstalledStarter())
        InstalledStarter()(ProgramInstance());

    if (link.kind == OVLinkRecord::kWeb) {
        if (!IsOpenableAddress(name.c_str()))
            return Refuse();
        // Values up to 32 are the shell's error codes.
        if (ShellSeam::Execute(owner, "open", name.c_str(), nullptr, SW_SHOW) <= 32)
            return Refuse();
        return true;
    }

    if (name.empty())
        return Refuse();
    const std::string question = kProgramQuestion + name;
    // No is the default button, so Enter alone starts nothing. A No ends without the beep.
    if (ModalSeam::ShowMessageBox(owner, question.c_str(), kProgramCaption,
                                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    if (ShellSeam::Execute(owner, "open", name.c_str(), nullptr, SW_SHOW) > 32)
        return true;
    // A name the shell does not open gets this second try before the link is refused.
    if (ShellSeam::RunProgram(name.c_str(), SW_SHOW) > 32)
        return true;
    return Refuse();
}

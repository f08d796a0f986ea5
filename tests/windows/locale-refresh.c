/* Loaded into the program's process by desktop-probe.exe: takes the user's decimal separator
 * from the registry into this process's settings (SetLocaleInfoW, the one call that renews
 * Wine's copy of them in a process), and unloads at once. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t separator[16];
    DWORD size = sizeof separator;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ, NULL,
                     separator, &size) == ERROR_SUCCESS)
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
    /* Not kept: the process goes on as it was, with only its settings renewed. */
    return FALSE;
}

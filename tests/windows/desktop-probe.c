/* The end-to-end test's view of the Windows desktop, through the Win32 API, for what the X
 * server cannot tell: which windows get a task-bar button, the locale's settings, the message
 * font, and the version that the shell reads from a file.
 *
 *   desktop-probe.exe taskbar
 *       one line for each window that gets a task-bar button: its handle, the process's
 *       executable file name and the window's text, tab-separated
 *   desktop-probe.exe separator TITLE VALUE
 *       sets the user's decimal separator to VALUE, in the registry and in the process of the
 *       window titled TITLE, as the control panel's change does on Windows (Wine keeps each
 *       process's copy of the locale's settings, so the program sees a change only this way)
 *   desktop-probe.exe broadcast
 *       announces a change of the locale's settings to every top-level window ("intl")
 *   desktop-probe.exe message-font
 *       the face of the system's message font, the one message boxes use, and "installed" when
 *       a font of that face is installed, else "missing", tab-separated
 *   desktop-probe.exe version FILE
 *       the description and the product version that the shell shows for FILE, read with
 *       GetFileVersionInfo, tab-separated
 *   desktop-probe.exe publisher FILE
 *       the company and the copyright that the shell shows for FILE, tab-separated, in UTF-8
 *   desktop-probe.exe box-text TITLE
 *       the text of the message box titled TITLE, in UTF-8
 *   desktop-probe.exe dwm-attributes CAPTION
 *       what the compositor's library answers for the two attributes that give the owner of
 *       the window captioned CAPTION (the task-bar entry) pictures of its own: one line each,
 *       its name and its value, or "unanswered" and the error
 *   desktop-probe.exe thumbnail CAPTION WIDTH HEIGHT | peek CAPTION
 *       asks that owner for its thumbnail of at most WIDTH x HEIGHT, or for its peek picture,
 *       as the compositor does; prints the owner's handle and, for the peek, where the inside
 *       of the window captioned CAPTION lies from the owner's place (X,Y), tab-separated
 *   desktop-probe.exe clipboard
 *       the clipboard's sequence number, the class of the window that owns it (or "none") and
 *       whether a window has it open ("open" or "closed"), space-separated; it never opens the
 *       clipboard itself, which would make a change that comes meanwhile fail
 *
 * Exit status 0 on success; 1 with one line on standard error otherwise. */
#include <windows.h>
#include <dwmapi.h>
#include <psapi.h>
#include <winver.h>
#include <stdio.h>
#include <wchar.h>

static int failed(const char *what)
{
    fprintf(stderr, "desktop-probe: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

/* A window gets a button when it is visible and either asks for one (WS_EX_APPWINDOW) or is
 * an unowned window that is no tool window. */
static BOOL CALLBACK list_button(HWND window, LPARAM unused)
{
    (void)unused;
    LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!IsWindowVisible(window))
        return TRUE;
    if (!(extended & WS_EX_APPWINDOW)
        && (GetWindow(window, GW_OWNER) != NULL || (extended & WS_EX_TOOLWINDOW)))
        return TRUE;
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    wchar_t image[MAX_PATH] = L"?";
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process) {
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, image, &size)) {
            wchar_t *name = wcsrchr(image, L'\\');
            if (name)
                memmove(image, name + 1, (wcslen(name + 1) + 1) * sizeof(wchar_t));
        }
        CloseHandle(process);
    }
    char line[1024];
    int length = WideCharToMultiByte(CP_UTF8, 0, image, -1, line, 400, NULL, NULL);
    if (length > 0) {
        line[length - 1] = '\t';
        WideCharToMultiByte(CP_UTF8, 0, text, -1, line + length, (int)sizeof line - length, NULL, NULL);
    }
    printf("%p\t%s\n", (void *)window, line);
    return TRUE;
}

/* The address in PROCESS of the module NAME, which this process has loaded too. */
static HMODULE remote_module(HANDLE process, const wchar_t *name)
{
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes))
        return NULL;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE); i++) {
        wchar_t base[MAX_PATH];
        if (GetModuleBaseNameW(process, modules[i], base, MAX_PATH) && !_wcsicmp(base, name))
            return modules[i];
    }
    return NULL;
}

/* Loads the library beside this program (locale-refresh.dll) into the window's process: on
 * loading it takes the registry's separator into that process's settings, then unloads. */
static int refresh_in(const wchar_t *title)
{
    HWND window = FindWindowW(NULL, title);
    if (!window)
        return failed("finding the program's window");
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process_id);
    if (!process)
        return failed("opening the program's process");
    wchar_t library[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, library, MAX_PATH);
    wchar_t *slash = wcsrchr(library, L'\\');
    if (!length || !slash || (size_t)(slash - library) + 20 >= MAX_PATH)
        return failed("finding the library's path");
    wcscpy(slash + 1, L"locale-refresh.dll");
    HMODULE own = GetModuleHandleW(L"kernel32.dll");
    HMODULE theirs = remote_module(process, L"kernel32.dll");
    if (!own || !theirs)
        return failed("finding kernel32 in the program's process");
    char *start = (char *)theirs + ((char *)GetProcAddress(own, "LoadLibraryW") - (char *)own);
    SIZE_T size = (wcslen(library) + 1) * sizeof(wchar_t);
    void *remote = VirtualAllocEx(process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote || !WriteProcessMemory(process, remote, library, size, NULL))
        return failed("writing the library's path into the program's process");
    HANDLE thread = CreateRemoteThread(process, NULL, 0, (LPTHREAD_START_ROUTINE)(void *)start, remote, 0, NULL);
    if (!thread)
        return failed("starting a thread in the program's process");
    if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0)
        return failed("waiting 10 s for the library to load in the program's process");
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    /* The library refuses to stay loaded once it has done its work: LoadLibraryW gives 0. */
    if (code != 0) {
        fprintf(stderr, "desktop-probe: the library stayed loaded in the program's process\n");
        return 1;
    }
    return 0;
}

/* One value of the first language's strings of a version resource, or "(none)". */
static const wchar_t *version_value(const void *info, const wchar_t *name)
{
    struct { WORD language, code_page; } *translation = NULL;
    UINT size = 0;
    wchar_t path[64];
    void *value = NULL;
    if (!VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void **)&translation, &size) ||
        size < sizeof *translation)
        return L"(none)";
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->code_page, name);
    return VerQueryValueW(info, path, &value, &size) && size > 0 ? (const wchar_t *)value : L"(none)";
}

static int show_version(const wchar_t *file)
{
    DWORD unused = 0, size = GetFileVersionInfoSizeW(file, &unused);
    void *info = size > 0 ? HeapAlloc(GetProcessHeap(), 0, size) : NULL;
    if (info == NULL || !GetFileVersionInfoW(file, 0, size, info))
        return failed("GetFileVersionInfoW");
    wprintf(L"%ls\t%ls\n", version_value(info, L"FileDescription"), version_value(info, L"ProductVersion"));
    HeapFree(GetProcessHeap(), 0, info);
    return 0;
}

/* Text in UTF-8, whatever the console's code page: the test compares it with its own. */
static void print_utf8(const wchar_t *text)
{
    char bytes[4096];
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    if (size > 1)
        fwrite(bytes, 1, (size_t)size - 1, stdout);
}

static int show_publisher(const wchar_t *file)
{
    DWORD unused = 0, size = GetFileVersionInfoSizeW(file, &unused);
    void *info = size > 0 ? HeapAlloc(GetProcessHeap(), 0, size) : NULL;
    if (info == NULL || !GetFileVersionInfoW(file, 0, size, info))
        return failed("GetFileVersionInfoW");
    print_utf8(version_value(info, L"CompanyName"));
    print_utf8(L"\t");
    print_utf8(version_value(info, L"LegalCopyright"));
    print_utf8(L"\n");
    HeapFree(GetProcessHeap(), 0, info);
    return 0;
}

/* A message box is a dialog whose text is its static control of the identifier 0xFFFF. */
static int show_box_text(const wchar_t *title)
{
    HWND box = FindWindowW(L"#32770", title);
    if (box == NULL)
        return failed("FindWindowW");
    wchar_t text[2048];
    if (!GetDlgItemTextW(box, 0xFFFF, text, sizeof text / sizeof *text))
        return failed("GetDlgItemTextW");
    print_utf8(text);
    print_utf8(L"\n");
    return 0;
}

static int CALLBACK face_found(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD type, LPARAM found)
{
    (void)font;
    (void)metrics;
    (void)type;
    *(int *)found = 1;
    return 0;
}

static int show_message_font(void)
{
    NONCLIENTMETRICSW metrics;
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return failed("SystemParametersInfoW");
    LOGFONTW asked = {0};
    asked.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(asked.lfFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE - 1);
    int found = 0;
    HDC screen = GetDC(NULL);
    EnumFontFamiliesExW(screen, &asked, face_found, (LPARAM)&found, 0);
    ReleaseDC(NULL, screen);
    wprintf(L"%ls\t%ls\n", metrics.lfMessageFont.lfFaceName, found ? L"installed" : L"missing");
    return 0;
}

/* The task-bar entry's pictures for the compositor. */

/* The owner of the window captioned CAPTION, in that case (FindWindow ignores it, and the
 * entry's own title differs from the caption only in case): the program's task-bar entry. */
static HWND entry_of(const wchar_t *caption, HWND *main)
{
    for (*main = NULL; (*main = FindWindowExW(NULL, *main, NULL, caption)) != NULL;) {
        wchar_t text[256] = L"";
        GetWindowTextW(*main, text, 256);
        if (!wcscmp(text, caption) && GetWindow(*main, GW_OWNER))
            return GetWindow(*main, GW_OWNER);
    }
    return NULL;
}

static int show_dwm_attributes(const wchar_t *caption)
{
    HWND main, entry = entry_of(caption, &main);
    if (!entry)
        return failed("finding the main window's owner");
    typedef HRESULT(WINAPI * Reader)(HWND, DWORD, void *, DWORD);
    const HMODULE library = LoadLibraryW(L"dwmapi.dll");
    const Reader read = library ? (Reader)(void *)GetProcAddress(library, "DwmGetWindowAttribute") : NULL;
    if (!read)
        return failed("finding DwmGetWindowAttribute");
    const struct { DWORD id; const char *name; } attributes[] = {
        {DWMWA_FORCE_ICONIC_REPRESENTATION, "force-iconic-representation"},
        {DWMWA_HAS_ICONIC_BITMAP, "has-iconic-bitmap"}};
    for (size_t i = 0; i < sizeof attributes / sizeof *attributes; i++) {
        BOOL value = FALSE;
        const HRESULT answer = read(entry, attributes[i].id, &value, sizeof value);
        if (SUCCEEDED(answer))
            printf("%s\t%d\n", attributes[i].name, value);
        else
            printf("%s\tunanswered (0x%08lx)\n", attributes[i].name, (unsigned long)answer);
    }
    return 0;
}

static int ask_picture(const wchar_t *caption, UINT message, LPARAM bounds)
{
    HWND main, entry = entry_of(caption, &main);
    if (!entry)
        return failed("finding the main window's owner");
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(entry, message, 0, bounds, SMTO_ABORTIFHUNG, 5000, &answer))
        return failed("asking the task-bar entry for its picture in 5 s");
    printf("%p", (void *)entry);
    if (message == WM_DWMSENDICONICLIVEPREVIEWBITMAP) {
        POINT inside = {0, 0};
        RECT place;
        ClientToScreen(main, &inside);
        GetWindowRect(entry, &place);
        printf("\t%ld,%ld", inside.x - place.left, inside.y - place.top);
    }
    printf("\n");
    return 0;
}

static int show_clipboard(void)
{
    wchar_t owner[256] = L"none";
    HWND window = GetClipboardOwner();
    if (window != NULL && !GetClassNameW(window, owner, 256))
        return failed("GetClassNameW");
    wprintf(L"%lu %ls %ls\n", GetClipboardSequenceNumber(), owner, GetOpenClipboardWindow() ? L"open" : L"closed");
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 2 && !wcscmp(argv[1], L"taskbar")) {
        if (!EnumWindows(list_button, 0))
            return failed("EnumWindows");
        return 0;
    }
    if (argc == 4 && !wcscmp(argv[1], L"separator")) {
        if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, argv[3]))
            return failed("SetLocaleInfoW");
        return refresh_in(argv[2]);
    }
    if (argc == 2 && !wcscmp(argv[1], L"broadcast")) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, (LPARAM)L"intl", SMTO_ABORTIFHUNG,
                                 2000, &answer))
            return failed("SendMessageTimeoutW");
        return 0;
    }
    if (argc == 2 && !wcscmp(argv[1], L"message-font"))
        return show_message_font();
    if (argc == 3 && !wcscmp(argv[1], L"version"))
        return show_version(argv[2]);
    if (argc == 3 && !wcscmp(argv[1], L"publisher"))
        return show_publisher(argv[2]);
    if (argc == 3 && !wcscmp(argv[1], L"box-text"))
        return show_box_text(argv[2]);
    if (argc == 3 && !wcscmp(argv[1], L"dwm-attributes"))
        return show_dwm_attributes(argv[2]);
    if (argc == 5 && !wcscmp(argv[1], L"thumbnail"))  /* the width in the high word */
        return ask_picture(argv[2], WM_DWMSENDICONICTHUMBNAIL, MAKELPARAM(_wtoi(argv[4]), _wtoi(argv[3])));
    if (argc == 3 && !wcscmp(argv[1], L"peek"))
        return ask_picture(argv[2], WM_DWMSENDICONICLIVEPREVIEWBITMAP, 0);
    if (argc == 2 && !wcscmp(argv[1], L"clipboard"))
        return show_clipboard();
    fprintf(stderr, "usage: desktop-probe.exe taskbar | separator TITLE VALUE | broadcast | message-font | version FILE"
                    " | publisher FILE | box-text TITLE | dwm-attributes CAPTION | thumbnail CAPTION WIDTH HEIGHT"
                    " | peek CAPTION | clipboard\n");
    return 2;
}
